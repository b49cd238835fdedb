// Compiling stylesheets: what compiles, what is refused with which message,
// and the compiled records template selection relies on (pattern keys and
// step forms, mode buckets, namespace sets, the direct-output decision).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "quorvel.h"
#include "xslt/xslt.h"
#include "xslt_run_support.h"

namespace {

constexpr const char* kXsl = "http://www.w3.org/1999/XSL/Transform";

// Passes the compiled stylesheet to quorvel_xslt_free when an xslt_ptr goes out of scope, so an
// ASSERT that returns early from a test still frees it; unique_ptr never calls this for a null
// pointer.
struct xslt_deleter {
    void operator()(quorvel_xslt* x) const { quorvel_xslt_free(x); }
};
using xslt_ptr = std::unique_ptr<quorvel_xslt, xslt_deleter>;

std::string stylesheet(const std::string& body, const std::string& root_attributes = "",
                       const std::string& version = "1.0") {
    return "<xsl:stylesheet xmlns:xsl='" + std::string(kXsl) + "' version='" + version + "' " + root_attributes +
           ">" + body + "</xsl:stylesheet>";
}

// Passes data and size, not a C string, so the text needs no terminator; the returned pointer owns
// the compiled stylesheet and is null when compiling fails.
xslt_ptr compile(const std::string& text) { return xslt_ptr(quorvel_xslt_parse(text.data(), text.size())); }

// Reads the library's last-error text each time it is called, mapping null to "" so callers can
// run find() on the result without checking it.
std::string last_error() {
    const char* e = quorvel_last_error();
    return e ? e : "";
}

// ---- What compiles and what is refused -------------------------------------------------------

struct refusal {
    // Label streamed into a failure message, so a failing row is named among many.
    const char* name;
    // Complete stylesheet text passed to compile().
    std::string text;
    const char* message;  // a part the last-error text must hold
};

// Each row must fail to compile and leave a message naming the refused construct and the line it
// is on, as counted from the root.
TEST(XsltCompile, RefusedStylesheetsNameTheConstructAndLine) {
    const std::vector<refusal> cases = {
        {"select that does not compile",
         stylesheet("\n<xsl:template match='/'>\n<xsl:value-of select='1 +'/></xsl:template>"),
         "xsl:value-of at line 3: select \"1 +\" does not compile"},
        {"test that does not compile", stylesheet("<xsl:template match='/'><xsl:if test='(('/></xsl:template>"),
         "xsl:if at line 1: test \"((\" does not compile"},
        {"empty match", stylesheet("\n\n<xsl:template match=''/>"), "xsl:template at line 3: match=\"\" is empty"},
        {"match that does not compile", stylesheet("<xsl:template match='a[['/>"),
         "xsl:template at line 1: match \"a[[\" does not compile"},
        {"unknown XSLT element in a template",
         stylesheet("<xsl:template match='/'>\n<xsl:frobnicate/></xsl:template>"),
         "xsl:frobnicate at line 2: unknown XSLT element"},
        {"unknown top-level XSLT element", stylesheet("<xsl:frobnicate/>"), "xsl:frobnicate at line 1"},
        {"literal result element as the root",
         "<html xmlns:xsl='" + std::string(kXsl) + "' xsl:version='1.0'><xsl:value-of select='.'/></html>",
         "html at line 1: a literal result element as the stylesheet root"},
        {"stylesheet root whose xsl prefix is not declared",
         "<xsl:stylesheet version='1.0'><xsl:template match='/'>x</xsl:template></xsl:stylesheet>",
         "xsl:stylesheet at line 1: the stylesheet root is not in the XSLT namespace"},
        {"stylesheet root in another namespace",
         "<xsl:transform xmlns:xsl='urn:not-xslt' version='1.0'/>",
         "xsl:transform at line 1: the stylesheet root is not in the XSLT namespace"},
        {"XSLT root other than stylesheet",
         "<xsl:foo xmlns:xsl='" + std::string(kXsl) + "' version='1.0'/>", "xsl:foo at line 1: not a stylesheet root"},
        {"xsl:catch outside xsl:try",
         stylesheet("<xsl:template match='/'><xsl:catch/></xsl:template>", "", "3.0"), "xsl:catch at line 1"},
        {"sort key that does not compile",
         stylesheet("<xsl:template match='/'><xsl:apply-templates><xsl:sort select='@'/></xsl:apply-templates>"
                    "</xsl:template>"),
         "xsl:sort at line 1: select \"@\" does not compile"},
        {"template with neither match nor name", stylesheet("<xsl:template/>"), "needs a match or a name"},
        {"global whose select does not compile", stylesheet("<xsl:variable name='v' select='*['/>"),
         "xsl:variable at line 1: select \"*[\" does not compile"},
        {"key whose use does not compile", stylesheet("<xsl:key name='k' match='a' use='@'/>"),
         "xsl:key at line 1: use"},
        {"schema import", stylesheet("<xsl:import-schema/>", "", "2.0"), "xsl:import-schema at line 1: not supported"},
        // Expressions that compile but are no patterns: they used to be
        // matched as expressions, never raising the error.
        {"call of a function no pattern may start with",
         stylesheet("<xsl:template match='copy-of($x)//a'/><xsl:variable name='x'/>", "", "2.0"),
         "XTSE0340: match \"copy-of($x)//a\""},
        {"key() with a computed argument", stylesheet("<xsl:template match=\"key('k', 40+2)//a\"/>", "", "2.0"),
         "XTSE0340"},
        {"call after a leading slash", stylesheet("<xsl:template match=\"/key('k', 42)//a\"/>", "", "2.0"),
         "XTSE0340"},
        {"reverse axis", stylesheet("<xsl:template match='a/parent::b'/>"), "XTSE0340"},
        {"parent step", stylesheet("<xsl:template match='../a'/>"), "XTSE0340"},
        {"arithmetic", stylesheet("<xsl:template match='a + 1'/>", "", "2.0"), "XTSE0340"},
        {"literal", stylesheet("<xsl:template match=\"'a'\"/>", "", "2.0"), "XTSE0340"},
        {"simple map", stylesheet("<xsl:template match='a!b'/>", "", "3.0"), "XTSE0340"},
        {"call as a later step", stylesheet("<xsl:template match='a/name()'/>", "", "3.0"), "XTSE0340"},
        {"item pattern inside a union", stylesheet("<xsl:template match='foo | .[. = 1]'/>", "", "3.0"),
         "XTSE0340"},
        // xsl:try and xsl:catch take select or content, not both (Saxon-HE
        // refuses these alike); a try's catch and fallback children are
        // no content of its own.
        {"xsl:try with select and text",
         stylesheet("<xsl:template match='/'><xsl:try select='1'>x<xsl:catch/></xsl:try></xsl:template>", "", "3.0"),
         "xsl:try at line 1: XTSE3140: xsl:try has both a select attribute and content"},
        {"xsl:try with select and an instruction",
         stylesheet("<xsl:template match='/'><xsl:try select='1'><xsl:catch/><xsl:value-of select='2'/></xsl:try>"
                    "</xsl:template>", "", "3.0"),
         "XTSE3140"},
        {"xsl:catch with select and content",
         stylesheet("<xsl:template match='/'><xsl:try select='1'><xsl:catch select='2'>x</xsl:catch></xsl:try>"
                    "</xsl:template>", "", "3.0"),
         "xsl:catch at line 1: XTSE3150: xsl:catch has both a select attribute and content"},
        {"xsl:try select that does not compile",
         stylesheet("<xsl:template match='/'><xsl:try select='1 +'><xsl:catch/></xsl:try></xsl:template>", "", "3.0"),
         "xsl:try at line 1: select \"1 +\" does not compile"},
        {"xsl:catch select that does not compile",
         stylesheet("<xsl:template match='/'><xsl:try select='1'><xsl:catch select='(('/></xsl:try></xsl:template>",
                    "", "3.0"),
         "xsl:catch at line 1: select \"((\" does not compile"},
    };
    // Every row runs on its own, with no state kept between rows other than the last-error text.
    for (const refusal& c : cases) {
        // Clears the last-error text, so a message left by an earlier row cannot satisfy this
        // row's find().
        quorvel_set_last_error("");
        xslt_ptr x = compile(c.text);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(x, nullptr) << c.name;
        // A substring test: the message may carry more text, such as a parser's reason after the
        // quoted expression, as long as it holds the expected part.
        EXPECT_NE(last_error().find(c.message), std::string::npos) << c.name << ": " << last_error();
    }
}

// Declarations that contradict each other or name what cannot be used.
TEST(XsltCompile, ContradictingDeclarationsAreRefused) {
    // Each row declares two things that may not stand together, or names a prefix an extension
    // declaration may not use; the expected part of the message is often just the error code.
    const std::vector<refusal> cases = {
        {"one name stripped and preserved",
         stylesheet("<xsl:strip-space elements='a b c'/><xsl:preserve-space elements='b'/>", "", "2.0"),
         "XTSE0270: \"b\" is named by both"},
        {"one name written in two forms",
         stylesheet("<xsl:strip-space elements='p:a'/><xsl:preserve-space elements='Q{urn:p}a'/>",
                    "xmlns:p='urn:p'", "2.0"),
         "XTSE0270"},
        {"one wildcard in both", stylesheet("<xsl:strip-space elements='*'/><xsl:preserve-space elements='*'/>", "",
                                            "3.0"),
         "XTSE0270"},
        {"decimal separator and grouping separator alike",
         stylesheet("<xsl:decimal-format name='q' decimal-separator='.' grouping-separator='.'/>", "", "2.0"),
         "XTSE1300: xsl:decimal-format q uses one character as decimal-separator and grouping-separator"},
        {"a separator that is a digit", stylesheet("<xsl:decimal-format grouping-separator='5'/>", "", "3.0"),
         "XTSE1300"},
        {"a later declaration makes the clash",
         stylesheet("<xsl:decimal-format name='q' decimal-separator=','/>"
                    "<xsl:decimal-format name='q' grouping-separator='.'/>"
                    "<xsl:decimal-format name='q' decimal-separator='.'/>", "", "2.0"),
         "XTSE1300"},
        {"extension prefix of the schema namespace",
         stylesheet("", "xmlns:xs='http://www.w3.org/2001/XMLSchema' extension-element-prefixes='xs'", "3.0"),
         "XTSE0800"},
        {"extension prefix of the XSLT namespace", stylesheet("", "extension-element-prefixes='xsl'"), "XTSE0800"},
        {"extension prefix below the function namespace",
         stylesheet("", "xmlns:m='http://www.w3.org/2005/xpath-functions/math' extension-element-prefixes='m'"),
         "XTSE0800"},
        {"undeclared extension prefix", stylesheet("", "extension-element-prefixes='nope'"), "XTSE1430"},
    };
    // Same checks as the refusal loop above: null result, and a message holding the expected part.
    for (const refusal& c : cases) {
        quorvel_set_last_error("");
        xslt_ptr x = compile(c.text);
        EXPECT_EQ(x, nullptr) << c.name;
        EXPECT_NE(last_error().find(c.message), std::string::npos) << c.name << ": " << last_error();
    }
    // Near twins of the refused rows that must compile: a different version, a wildcard against a
    // name, names in different namespaces, distinct separators, or an extension namespace outside
    // the reserved ones.
    const std::vector<std::pair<const char*, std::string>> accepted = {
        {"version 1.0 lets the later of the two win",
         stylesheet("<xsl:strip-space elements='b'/><xsl:preserve-space elements='b'/>")},
        {"a name and a wildcard", stylesheet("<xsl:strip-space elements='*'/><xsl:preserve-space elements='b'/>",
                                             "", "2.0")},
        {"names in two namespaces",
         stylesheet("<xsl:strip-space elements='p:a'/><xsl:preserve-space elements='a'/>", "xmlns:p='urn:p'",
                    "2.0")},
        {"separators swapped for a comma decimal",
         stylesheet("<xsl:decimal-format name='eu' decimal-separator=',' grouping-separator='.'/>", "", "2.0")},
        {"version 1.0 lets a decimal comma stand alone", stylesheet("<xsl:decimal-format decimal-separator=','/>")},
        {"an extension namespace of its own",
         stylesheet("", "xmlns:ext='urn:ext' extension-element-prefixes='ext'")},
        {"a function namespace lookalike",
         stylesheet("", "xmlns:f='http://www.w3.org/2005/xpath-functionsX' extension-element-prefixes='f'")},
    };
    // Each compiled result is a temporary xslt_ptr freed at the end of the statement; on failure
    // the library's message is printed.
    for (const auto& [name, text] : accepted) EXPECT_NE(compile(text), nullptr) << name << ": " << last_error();
}

// A message about an expression too long to quote whole quotes its start
// and keeps the reason after it whole, in every place that quotes one.
TEST(XsltCompile, LongExpressionsAreAbbreviatedNeverTheReason) {
    // Front of a valid concat() call, long enough that the whole expression exceeds what a message
    // quotes in full. The faulty part goes after this front.
    const std::string pad = "concat('a long expression that a real stylesheet may well hold ', "
                            "string-length('padding padding padding padding padding'), ' and then ', ";
    // Closes the concat() call, so the only fault in each expression is the part placed between
    // pad and tail.
    const std::string tail = ", ' and more text after it, so that it is longer than any message')";
    // One row for each place an expression or sequence type is quoted: select, a global's select,
    // match, a pattern-only check, use-when, a shadow attribute and as.
    const struct {
        const char* name;
        std::string text;
        // Text that must appear after the quoted part.
        const char* reason;
    } cases[] = {
        {"select", stylesheet("<xsl:template match='/'><xsl:value-of select=\"" + pad + "1 +" + tail +
                              "\"/></xsl:template>"),
         "does not compile: Unexpected token"},
        {"a global's select", stylesheet("<xsl:variable name='v' select=\"" + pad + "1 +" + tail + "\"/>"),
         "does not compile: Unexpected token"},
        {"match", stylesheet("<xsl:template match=\"a[" + pad + "1 +" + tail + "]\"/>"),
         "does not compile: Unexpected token"},
        {"an expression no pattern may take",
         stylesheet("<xsl:template match=\"" + pad + "1" + tail + "\"/>", "", "2.0"),
         "is an expression no pattern may take"},
        {"use-when", stylesheet("<xsl:template match='/' use-when=\"" + pad + "xs:decimal('n/a')" + tail + "\"/>",
                                "xmlns:xs='http://www.w3.org/2001/XMLSchema'", "2.0"),
         "cannot be evaluated: FORG0001"},
        {"a shadow attribute's value template without its }",
         stylesheet("<xsl:template match='/'><xsl:value-of _select=\"{" + pad + "1" + tail + "\"/></xsl:template>",
                    "", "3.0"),
         "has a { without its }"},
        {"as", stylesheet("<xsl:variable name='v' as=\"element(" + std::string(80, 'a') + ", &amp;)\" select='()'/>",
                          "", "2.0"),
         "is no sequence type: "},
    };
    // For every place, the message must hold both "..." and the reason, with "..." first, so only
    // the quoted expression is cut short.
    for (const auto& c : cases) {
        // Adds the row name to every failure reported inside this loop iteration.
        SCOPED_TRACE(c.name);
        quorvel_set_last_error("");
        xslt_ptr x = compile(c.text);
        EXPECT_EQ(x, nullptr);
        // Read once, so the three checks below test the same text.
        const std::string why = last_error();
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_NE(why.find("..."), std::string::npos) << why;
        // If "..." were missing, find would return npos and this check would fail too; the check
        // before it gives the clearer message.
        EXPECT_LT(why.find("..."), why.find(c.reason)) << why;
    }
}

// Stylesheets that must compile: minimal roots, unknown XSLT elements that version 4.0 or a
// fallback lets through, foreign top-level data, a quoted "|" inside a predicate, and one long
// list of pattern forms.
TEST(XsltCompile, AcceptedStylesheets) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"minimal", stylesheet("")},
        {"transform root", "<xsl:transform xmlns:xsl='" + std::string(kXsl) + "' version='1.0'/>"},
        {"unknown element under a later version with no fallback",
         stylesheet("<xsl:template match='/'><xsl:frobnicate/></xsl:template>", "", "4.0")},
        {"unknown element with a fallback",
         stylesheet("<xsl:template match='/'><xsl:frobnicate><xsl:fallback>x</xsl:fallback></xsl:frobnicate>"
                    "</xsl:template>")},
        {"unknown top-level element under a later version", stylesheet("<xsl:frobnicate/>", "", "4.0")},
        {"elements outside the XSLT namespace at the top level", stylesheet("<data xmlns='urn:d'><x/></data>")},
        {"xsl:function is passed over", stylesheet("<xsl:function name='f:g' xmlns:f='urn:f'/>", "", "2.0")},
        {"a vertical bar inside a quoted predicate", stylesheet("<xsl:template match=\"a[@x='|']|b\"/>")},
        {"every form a pattern may take",
         stylesheet("<xsl:key name='k' match='*' use='@id'/><xsl:param name='p'/>"
                    "<xsl:template match=\"/ | doc('x.xml') | id('a')/b | key('k', $p)//c[d] | $p/e\"/>"
                    "<xsl:template match=\"child::f | attribute::g | @*:h | self::i | descendant::j | "
                    "descendant-or-self::k | namespace::*\"/>"
                    "<xsl:template match=\"(l | m)/n | (o)[1] | p intersect q | r except s[@t]\"/>"
                    "<xsl:template match=\"document-node() | element(u) | text() | comment() | //v[last()]\"/>"
                    "<xsl:template match=\".[. instance of xs:integer]\" "
                    "xmlns:xs='http://www.w3.org/2001/XMLSchema'/>",
                    "", "3.0")},
    };
    // Only non-null is checked here; the records built from these patterns are tested further
    // down.
    for (const auto& [name, text] : cases) EXPECT_NE(compile(text), nullptr) << name << ": " << last_error();
}

// Bad inputs give null rather than a stylesheet: a null buffer, a zero length, a two-byte "<a"
// that is not well-formed, a null, empty or unreadable path.
TEST(XsltCompile, BadArgumentsGiveNull) {
    EXPECT_EQ(quorvel_xslt_parse(nullptr, 5), nullptr);
    EXPECT_EQ(quorvel_xslt_parse("<a/>", 0), nullptr);
    EXPECT_EQ(quorvel_xslt_parse("<a", 2), nullptr);
    EXPECT_EQ(quorvel_xslt_parse_file(nullptr), nullptr);
    EXPECT_EQ(quorvel_xslt_parse_file(""), nullptr);
    EXPECT_EQ(quorvel_xslt_parse_file("/nonexistent/dir/a.xsl"), nullptr);
    // Called with null directly, since xslt_ptr never passes null to the deleter; the call must
    // return without effect.
    quorvel_xslt_free(nullptr);
}

// The document's xml-stylesheet processing instruction points at "#s1", so the compiler must find
// the stylesheet element whose id is s1 inside doc and compile only that element.
TEST(XsltCompile, EmbeddedStylesheetIsFoundThroughItsProcessingInstruction) {
    // Builds the host document with the embedded stylesheet's id as given, so one call can match
    // the href and the other cannot.
    auto document = [](const std::string& id) {
        return "<?xml-stylesheet type=\"text/xsl\" href=\"#s1\"?><doc><xsl:stylesheet id='" + id + "' xmlns:xsl='" +
               std::string(kXsl) + "' version='1.0'><xsl:template match='/'/></xsl:stylesheet><data/></doc>";
    };
    xslt_ptr x = compile(document("s1"));
    ASSERT_NE(x, nullptr) << last_error();
    // One template: the embedded stylesheet's; the surrounding doc and data elements add none.
    EXPECT_EQ(x->stylesheet->template_count, 1u);
    // With id s2, nothing in the document answers "#s1", so compiling fails.
    EXPECT_EQ(compile(document("s2")), nullptr);
}

// ---- Modules -----------------------------------------------------------------------------------

class XsltModules : public ::testing::Test {
protected:
    // Builds a fresh directory for each test, named by process id and test name, so concurrent
    // processes and other tests never share module files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("xslt_modules_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The "sub" directory lets tests check that an href is resolved against the directory of
        // the module that holds it.
        std::filesystem::create_directories(dir_ / "sub");
    }
    // Removes the directory and everything in it, also after a failed test.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes a version 1.0 stylesheet around body to dir_/name and returns the full path for
    // quorvel_xslt_parse_file.
    std::string write(const std::string& name, const std::string& body) {
        std::string path = (dir_ / name).string();
        // The ofstream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before anything parses it.
        std::ofstream(path) << stylesheet(body);
        return path;
    }
    std::filesystem::path dir_;
};

// a.xsl imports b.xsl and b.xsl imports a.xsl. Compiling must detect the cycle and stop rather
// than recurse forever.
TEST_F(XsltModules, ImportCycleIsRefusedAndTerminates) {
    std::string a = write("a.xsl", "<xsl:import href='b.xsl'/><xsl:template match='a'/>");
    write("b.xsl", "<xsl:import href='a.xsl'/><xsl:template match='b'/>");
    EXPECT_EQ(quorvel_xslt_parse_file(a.c_str()), nullptr);
    // The message names the construct, its line and the module holding it.
    EXPECT_NE(last_error().find("xsl:import at line 1 of "), std::string::npos) << last_error();
    // The module is quoted by its href as written in b.xsl, not by its full path.
    EXPECT_NE(last_error().find("'a.xsl' is a module being compiled"), std::string::npos) << last_error();
}

// A module whose include points at itself is refused with its own message, not reported as an
// import cycle.
TEST_F(XsltModules, IncludeOfItselfIsRefused) {
    std::string a = write("a.xsl", "<xsl:include href='a.xsl'/>");
    EXPECT_EQ(quorvel_xslt_parse_file(a.c_str()), nullptr);
    EXPECT_NE(last_error().find("may not include itself"), std::string::npos) << last_error();
}

// a.xsl imports sub/b.xsl, which imports "c.xsl". That href resolves inside sub/, where c.xsl was
// written, not against a.xsl's directory.
TEST_F(XsltModules, ImportsResolveAgainstTheirModuleAndKeepPrecedence) {
    write("sub/c.xsl", "<xsl:template match='c'/>");
    write("sub/b.xsl", "<xsl:import href='c.xsl'/><xsl:template match='b'/>");
    write("i.xsl", "<xsl:template match='i'/>");
    std::string a = write("a.xsl", "<xsl:import href='sub/b.xsl'/><xsl:include href='i.xsl'/>"
                                   "<xsl:template match='a'/>");
    // Compiled from a file, so relative hrefs have a directory to resolve against.
    xslt_ptr x(quorvel_xslt_parse_file(a.c_str()));
    ASSERT_NE(x, nullptr) << last_error();
    std::vector<std::pair<std::string, int>> got;
    // Collects each template's single name key and import depth in list order.
    for (quorvel_xslt_template* t = x->stylesheet->templates; t; t = t->next)
        got.emplace_back(t->patterns->name_key, t->import_depth);
    // Modules stand where they were imported, ranked by import precedence
    // (0 the principal module and what it includes).
    const std::vector<std::pair<std::string, int>> want = {{"c", 2}, {"b", 1}, {"i", 0}, {"a", 0}};
    // i.xsl's template comes before a's, since the include stands before a's own template, and
    // shares a's depth 0. b is one import away and c two.
    EXPECT_EQ(got, want);
    // The order field numbers the list from 0 with no gaps, whatever module a template came from.
    size_t order = 0;
    for (quorvel_xslt_template* t = x->stylesheet->templates; t; t = t->next) EXPECT_EQ(t->order, order++);
}

// Import precedence follows the import tree, not the depth of a module: a
// module imported later (with what it imports) wins over one imported
// earlier, however deep. xsltproc gives the same results.
TEST_F(XsltModules, TemplateRulesRankByImportPrecedence) {
    // e.xsl matches all three names at priority 9. That high priority must still lose to any
    // module of higher import precedence.
    write("e.xsl", "<xsl:template match='t|u|v' priority='9'>[E]</xsl:template>");
    write("c.xsl", "<xsl:import href='e.xsl'/><xsl:template match='t'>[C]</xsl:template>"
                   "<xsl:template match='u'>[C<xsl:apply-imports/>]</xsl:template>");
    write("d.xsl", "<xsl:template match='t'>[D]</xsl:template><xsl:template match='v' priority='-9'>[D]</xsl:template>");
    write("b.xsl", "<xsl:import href='d.xsl'/><xsl:template match='v'>[B<xsl:apply-imports/>]</xsl:template>");
    // main imports c then b, so precedence rises in this order: e, c, d, b, main. d comes after c
    // even though d is deeper.
    std::string main = write("main.xsl", "<xsl:import href='c.xsl'/><xsl:import href='b.xsl'/>"
                                         "<xsl:template match='/'><o><xsl:apply-templates select='r/*'/></o></xsl:template>");
    // The result is traced in the check at the end of this test.
    xslt_ptr x(quorvel_xslt_parse_file(main.c_str()));
    ASSERT_NE(x, nullptr) << last_error();
    std::string source = "<r><t/><u/><v/></r>";
    quorvel_document* doc = quorvel_parse_string(source.data(), source.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    // The returned text belongs to the caller and is released with quorvel_free_string.
    char* text = quorvel_xslt_apply_string(x.get(), doc);
    ASSERT_NE(text, nullptr) << last_error();
    std::string got = text;
    quorvel_free_string(text);
    quorvel_document_free(doc);
    // Trace: t is matched by e, c and d, and d's precedence is highest, so [D]. u is matched by e
    // and c, c wins and its apply-imports reaches e, so [C[E]]. v is matched by e, d and b, b wins
    // and its apply-imports searches only what b imports, so d at priority -9 gives [B[D]]. find
    // is used because the output may have more around <o>.
    EXPECT_NE(got.find("<o>[D][C[E]][B[D]]</o>"), std::string::npos) << got;
}

// Of the character maps of one name the one of highest import precedence
// is used alone: a later import beats an earlier one, the importing module
// beats both. Two of the highest precedence (an included module shares its
// includer's) are refused.
TEST_F(XsltModules, CharacterMapsOfOneNameByImportPrecedence) {
    // Builds a character map named m around the given output-character entries.
    auto map = [](const char* entries) { return "<xsl:character-map name='m'>" + std::string(entries) + "</xsl:character-map>"; };
    // Writes version 2.0 modules, unlike write(), which writes 1.0; returns the module's full
    // path.
    auto module = [&](const char* name, const std::string& body) {
        std::ofstream((dir_ / name).string()) << stylesheet(body, "", "2.0");
        return (dir_ / name).string();
    };
    // b's map maps both x and z. z shows whether a map that loses is merged into the one that wins
    // or dropped.
    const std::string x_b = "<xsl:output-character character='x' string='B'/><xsl:output-character character='z' string='Z'/>";
    module("b.xsl", map(x_b.c_str()));
    module("c.xsl", map("<xsl:output-character character='x' string='C'/>"));
    // twice.xsl holds two maps named m in one module, so both have one precedence.
    module("twice.xsl", map("<xsl:output-character character='x' string='1'/>") +
                            map("<xsl:output-character character='x' string='2'/>"));
    // Every principal module ends with this: output through map m, and text "xyz" for the mapped
    // characters to act on.
    const std::string use = "<xsl:output use-character-maps='m' omit-xml-declaration='yes'/>"
                            "<xsl:template match='/'><r>xyz</r></xsl:template>";
    struct {
        const char* name;
        std::string body;
        // Rows with an expected output must compile and give exactly that output.
        const char* expected;  // NULL: refused with XTSE1580
    } rows[] = {
        {"the later import wins alone", "<xsl:import href='b.xsl'/><xsl:import href='c.xsl'/>" + use, "<r>Cyz</r>"},
        {"the importing module wins",
         "<xsl:import href='b.xsl'/><xsl:import href='c.xsl'/>" + map("<xsl:output-character character='y' string='A'/>") + use,
         "<r>xAz</r>"},
        {"two at a lower precedence are passed over",
         "<xsl:import href='twice.xsl'/>" + map("<xsl:output-character character='z' string='A'/>") + use, "<r>xyA</r>"},
        {"two in one module", "<xsl:import href='b.xsl'/>" + map("") + map("") + use, nullptr},
        {"one included", "<xsl:include href='c.xsl'/>" + map("") + use, nullptr},
        {"two imported alone", "<xsl:import href='twice.xsl'/>" + use, nullptr},
    };
    // One source document serves every row; only its root element matters to the template.
    quorvel_document* src = quorvel_parse_string("<d/>", 4, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // a.xsl is rewritten for each row, replacing the previous row's principal module.
        xslt_ptr x(quorvel_xslt_parse_file(module("a.xsl", row.body).c_str()));
        if (!row.expected) {
            EXPECT_EQ(x, nullptr);
            EXPECT_NE(last_error().find("XTSE1580"), std::string::npos) << last_error();
            continue;
        }
        ASSERT_NE(x, nullptr) << last_error();
        char* text = quorvel_xslt_apply_string(x.get(), src);
        // When there is no output, the error text is compared instead, so the failure shows why
        // the transform gave nothing.
        EXPECT_STREQ(text ? text : last_error().c_str(), row.expected);
        quorvel_free_string(text);
    }
    quorvel_document_free(src);
}

// An include href may carry "#id" to take a stylesheet embedded in another XML file, found by its
// id attribute.
TEST_F(XsltModules, IncludeOfAStylesheetEmbeddedInAnotherFile) {
    std::ofstream((dir_ / "data.xml").string())
        << "<data><item/><xsl:stylesheet id='inner' xmlns:xsl='" << kXsl
        << "' version='2.0'><xsl:template name='x'/></xsl:stylesheet></data>";
    std::string a = write("a.xsl", "<xsl:include href='data.xml#inner'/>");
    xslt_ptr x(quorvel_xslt_parse_file(a.c_str()));
    ASSERT_NE(x, nullptr) << last_error();
    // The named template from the embedded stylesheet is reachable after the include.
    EXPECT_NE(xslt_named_template(x->stylesheet, "x"), nullptr);
    std::string b = write("b.xsl", "<xsl:include href='data.xml#missing'/>");
    EXPECT_EQ(quorvel_xslt_parse_file(b.c_str()), nullptr);
    // When the fragment id matches no element, the message quotes the whole href with its
    // fragment.
    EXPECT_NE(last_error().find("'data.xml#missing' is not a stylesheet module"), std::string::npos) << last_error();
}

// Module i imports i+1 and includes a module that imports i+2: the paths
// to the last module double with every level. Each module is compiled
// once per import depth it is reached at, so it keeps every precedence it
// has, the one of its shallowest path included.
TEST_F(XsltModules, AModuleReachedByManyPathsIsCompiledOnce) {
    // Module m(i) is reached from m(i-1) by import and from m(i-2) through inc(i-2). The count of
    // paths to m40 therefore grows like the Fibonacci numbers, far too many to compile the module
    // once per path.
    const int kLevels = 40;
    for (int i = 0; i <= kLevels; i++) {
        std::string body;
        // The last module, m40, imports nothing.
        if (i + 1 <= kLevels) body += "<xsl:import href='m" + std::to_string(i + 1) + ".xsl'/>";
        if (i + 2 <= kLevels) {
            // inc(i) only imports m(i+2). Being included, it shares m(i)'s precedence, so that
            // import is one level below m(i), the same depth as m(i)'s direct import of m(i+1).
            write("inc" + std::to_string(i) + ".xsl", "<xsl:import href='m" + std::to_string(i + 2) + ".xsl'/>");
            body += "<xsl:include href='inc" + std::to_string(i) + ".xsl'/>";
        }
        body += "<xsl:template match='e" + std::to_string(i) + "'/>";
        write("m" + std::to_string(i) + ".xsl", body);
    }
    // The test only finishes in reasonable time if modules are reused across paths.
    xslt_ptr x(quorvel_xslt_parse_file((dir_ / "m0.xsl").string().c_str()));
    ASSERT_NE(x, nullptr) << last_error();
    // Every module is there, none compiled once per path to it; the
    // principal module's rule ranks first (import precedence 0).
    std::vector<int> best_rank(kLevels + 1, -1);
    size_t templates = 0;
    for (quorvel_xslt_template* t = x->stylesheet->templates; t; t = t->next, templates++) {
        // The name key is "e" plus the module number; dropping the "e" gives the number, for
        // example "e17" gives 17.
        int i = std::stoi(std::string(t->patterns->name_key).substr(1));
        if (best_rank[i] < 0 || t->import_depth < best_rank[i]) best_rank[i] = t->import_depth;
    }
    // At most 41 modules, each compiled at most once for each of at most 41 depths, so the
    // template count is at most 41 * 41.
    EXPECT_LE(templates, static_cast<size_t>((kLevels + 1) * (kLevels + 1)));
    EXPECT_EQ(best_rank[0], 0);
    // Every module other than m0 is reached only through an import, so none has depth 0.
    for (int i = 1; i <= kLevels; i++) EXPECT_GT(best_rank[i], 0) << i;
}

TEST_F(XsltModules, SpaceDeclarationsClashOnlyAtOnePrecedence) {
    // Version 2.0, because under 1.0 a clash between strip-space and preserve-space lets the later
    // one win instead of refusing.
    auto module = [&](const char* name, const std::string& body) {
        std::ofstream((dir_ / name).string()) << stylesheet(body, "", "2.0");
        return (dir_ / name).string();
    };
    module("strip.xsl", "<xsl:strip-space elements='b'/>");
    // An imported module has a precedence of its own; an included one
    // shares its includer's.
    std::string imports = module("imports.xsl", "<xsl:import href='strip.xsl'/><xsl:preserve-space elements='b'/>");
    // The imported strip-space has a lower precedence than the importer's preserve-space, so there
    // is no clash.
    EXPECT_NE(xslt_ptr(quorvel_xslt_parse_file(imports.c_str())), nullptr) << last_error();
    std::string includes = module("includes.xsl", "<xsl:include href='strip.xsl'/><xsl:preserve-space elements='b'/>");
    // The included module's strip-space sits at the includer's precedence, so it clashes with the
    // preserve-space naming the same element.
    EXPECT_EQ(xslt_ptr(quorvel_xslt_parse_file(includes.c_str())), nullptr);
    EXPECT_NE(last_error().find("XTSE0270"), std::string::npos) << last_error();
}

// A stylesheet file that is not well-formed is named in the message, as the
// document parser names its files, and the place is kept; so is a module
// it imports.
TEST_F(XsltModules, MalformedFilesAreNamed) {
    // bad.xsl has a mismatched end tag, </b> after <a>, on its second line.
    const std::string principal = (dir_ / "bad.xsl").string();
    std::ofstream(principal) << "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>\n"
                                "<xsl:template match='/'><a></b></xsl:template></xsl:stylesheet>";
    EXPECT_EQ(quorvel_xslt_parse_file(principal.c_str()), nullptr);
    // The message quotes the full path as given to quorvel_xslt_parse_file.
    EXPECT_NE(last_error().find("in file '" + principal + "'"), std::string::npos) << last_error();
    int line = 0, column = 0;
    // Fills in the line and column of the last error; the column is only checked to be positive.
    quorvel_last_error_position(&line, &column);
    EXPECT_EQ(line, 2) << last_error();
    EXPECT_GT(column, 0) << last_error();
    // An unterminated root makes the imported module not well-formed.
    std::ofstream((dir_ / "sub" / "broken.xsl").string()) << "<xsl:stylesheet";
    std::string importer = write("importer.xsl", "<xsl:import href='sub/broken.xsl'/>");
    EXPECT_EQ(quorvel_xslt_parse_file(importer.c_str()), nullptr);
    EXPECT_NE(last_error().find("not well-formed"), std::string::npos) << last_error();
    // The broken module is named by its full path, built from the importer's directory and the
    // relative href.
    EXPECT_NE(last_error().find((dir_ / "sub" / "broken.xsl").string()), std::string::npos) << last_error();
    // A stylesheet given as text has no file to name.
    const char* text = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><a>";
    // Compiled from text, not from a file, so the message must not claim a file.
    EXPECT_EQ(quorvel_xslt_parse(text, std::strlen(text)), nullptr);
    EXPECT_EQ(last_error().find("in file"), std::string::npos) << last_error();
}

TEST_F(XsltModules, MissingOrBrokenModulesAreRefused) {
    std::string a = write("a.xsl", "\n<xsl:include href='missing.xsl'/>");
    EXPECT_EQ(quorvel_xslt_parse_file(a.c_str()), nullptr);
    EXPECT_NE(last_error().find("xsl:include at line 2 of "), std::string::npos) << last_error();
    // The unreadable module is quoted by its href as written.
    EXPECT_NE(last_error().find("cannot read 'missing.xsl'"), std::string::npos) << last_error();
    std::ofstream((dir_ / "broken.xsl").string()) << "<xsl:stylesheet";
    // Unlike MalformedFilesAreNamed, only the "not well-formed" reason is checked here.
    std::string b = write("b.xsl", "<xsl:import href='broken.xsl'/>");
    EXPECT_EQ(quorvel_xslt_parse_file(b.c_str()), nullptr);
    EXPECT_NE(last_error().find("not well-formed"), std::string::npos) << last_error();
}

// ---- Patterns ----------------------------------------------------------------------------------

struct pattern_case {
    // The match attribute's text, placed in double quotes, so it may hold single quotes.
    const char* text;
    // Expected default priority of the first alternative.
    double priority;
    const char* name_key;     // nullptr: none
    const char* element_key;  // nullptr: none
    const char* attr_name;    // nullptr: no attribute key
    // Expected attribute value; read only when attr_name is set.
    const char* attr_value;
    int steps;  // -1: no usable step form
};

// The first alternative of the first template in the list; callers make sure a template was
// compiled first.
quorvel_xslt_pattern* first_pattern(quorvel_xslt* x) { return x->stylesheet->templates->patterns; }

// Each row compiles one match pattern and checks the records derived from it: default priority,
// name key, element key, attribute key and the count of steps in the step form.
TEST(XsltPatterns, DerivedFormsOfOneAlternative) {
    const std::vector<pattern_case> cases = {
        {"para", 0, "para", "para", nullptr, nullptr, 1},
        {"*", -0.5, "*", nullptr, nullptr, nullptr, 1},
        {"@*", -0.5, nullptr, nullptr, nullptr, nullptr, 1},
        {"x:*", -0.25, nullptr, nullptr, nullptr, nullptr, -1},
        {"x:para", 0, nullptr, nullptr, nullptr, nullptr, -1},
        // As wide as "x:*": a name in any namespace.
        {"*:para", -0.25, nullptr, nullptr, nullptr, nullptr, -1},
        {"node()", -0.5, nullptr, nullptr, nullptr, nullptr, 1},
        {"text()", -0.5, nullptr, nullptr, nullptr, nullptr, 1},
        {"processing-instruction('x')", 0, nullptr, nullptr, nullptr, nullptr, -1},
        {"document-node()", -0.5, nullptr, nullptr, nullptr, nullptr, -1},
        {"processing-instruction()", -0.5, nullptr, nullptr, nullptr, nullptr, 1},
        // A path is filed under its last step.
        {"chapter/title", 0.5, nullptr, "title", nullptr, nullptr, 2},
        {"/doc/chapter", 0.5, nullptr, "chapter", nullptr, nullptr, 2},
        {"chapter/item[@type='book']", 0.5, nullptr, "item", "type", "book", 2},
        {"a[contains(., '/x')]/ b", 0.5, nullptr, "b", nullptr, nullptr, -1},
        {"a/child::b", 0.5, nullptr, nullptr, nullptr, nullptr, -1},
        {"item[@type='book']", 0.5, nullptr, "item", "type", "book", 1},
        // Blanks before "[" or "=" still give the keys run-time lookup forms.
        {"item [@type='book']", 0.5, nullptr, "item", "type", "book", 1},
        {"item[@type ='book']", 0.5, nullptr, "item", "type", "book", 1},
        {"item[ @type = &quot;book&quot; ]", 0.5, nullptr, "item", "type", "book", 1},
        {"item[@x:type='book']", 0.5, nullptr, "item", nullptr, nullptr, 1},
        {"item[@type='book'][2]", 0.5, nullptr, "item", nullptr, nullptr, -1},
        {"a[1]/b", 0.5, nullptr, "b", nullptr, nullptr, -1},
        {"//a", 0.5, nullptr, "a", nullptr, nullptr, -1},
        {"a[position() = 1]", 0.5, nullptr, "a", nullptr, nullptr, -1},
        {"child::a", 0, nullptr, nullptr, nullptr, nullptr, -1},
        {"id('x')", 0.5, nullptr, nullptr, nullptr, nullptr, -1},
        {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/a/b/c/d/e/f", 0.5, nullptr, "f", nullptr, nullptr,
         32},
        {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/a/b/c/d/e/f/g", 0.5, nullptr, "g", nullptr, nullptr,
         -1},
    };
    for (const pattern_case& c : cases) {
        // The root binds x to urn:x, so the rows with x: prefixes compile.
        xslt_ptr x = compile(stylesheet("<xsl:template match=\"" + std::string(c.text) + "\"/>",
                                        "xmlns:x='urn:x'"));
        ASSERT_NE(x, nullptr) << c.text << ": " << last_error();
        const quorvel_xslt_pattern* p = first_pattern(x.get());
        EXPECT_DOUBLE_EQ(p->priority, c.priority) << c.text;
        // A key counts only when its _set flag is on. "(none)" stands in on both sides, so an
        // unset key and an expected nullptr compare equal.
        EXPECT_EQ(p->name_key_set ? std::string(p->name_key) : "(none)", c.name_key ? c.name_key : "(none)")
            << c.text;
        EXPECT_EQ(p->element_key_set ? std::string(p->element_key) : "(none)",
                  c.element_key ? c.element_key : "(none)")
            << c.text;
        // The attribute key is shown as name=value. For "chapter/item[@type='book']" that is
        // "type=book", with element key "item" and 2 steps.
        EXPECT_EQ(p->attr_key_set ? std::string(p->attr_name) + "=" + p->attr_value : "(none)",
                  c.attr_name ? std::string(c.attr_name) + "=" + c.attr_value : "(none)")
            << c.text;
        // Steps are counted only when steps_usable is set. The 32-step row, a to z and then a to
        // f, keeps its step form, while the 33-step row ending in g gets -1.
        EXPECT_EQ(p->steps_usable ? p->step_count : -1, c.steps) << c.text;
    }
}

// '2abc' gives priority 2 from its leading number, on both alternatives of the union. The template
// with a union has no simple_key, while the one matching just 'd' has "d".
TEST(XsltPatterns, PriorityAttributeAndAlternatives) {
    xslt_ptr x = compile(stylesheet("<xsl:template match='a | b[c]' priority='2abc'/>"
                                    "<xsl:template match='d' priority='abc'/>"));
    ASSERT_NE(x, nullptr);
    const quorvel_xslt_template* t = x->stylesheet->templates;
    ASSERT_NE(t->patterns->next, nullptr);
    EXPECT_EQ(t->patterns->next->next, nullptr);
    EXPECT_DOUBLE_EQ(t->patterns->priority, 2);
    EXPECT_DOUBLE_EQ(t->patterns->next->priority, 2);
    EXPECT_EQ(t->simple_key, nullptr);
    EXPECT_DOUBLE_EQ(t->next->patterns->priority, 0);
    EXPECT_STREQ(t->next->simple_key, "d");
}

// A union in parentheses is a union still: each part is an alternative with
// its own default priority, so "(doc|cod)" ranks as low as "doc".
TEST(XsltPatterns, ParenthesizedUnionGivesAlternatives) {
    // Nested parentheses flatten into three alternatives: doc and cod at 0, and * at -0.5.
    xslt_ptr x = compile(stylesheet("<xsl:template match='(doc | (cod | *))'/>", "", "3.0"));
    ASSERT_NE(x, nullptr) << last_error();
    const quorvel_xslt_pattern* p = first_pattern(x.get());
    std::vector<double> priorities;
    for (; p; p = p->next) priorities.push_back(p->priority);
    EXPECT_EQ(priorities, (std::vector<double>{0, 0, -0.5}));
    // For <doc/>: (doc|cod) and doc both match at priority 0, ahead of *:doc at -0.1, and the
    // later of the two, doc, gives <ok/>. For <x:cod/>: cod names only no-namespace elements, so
    // the contest is *:cod at its default priority against x:cod at -0.1, and x:cod gives <x/>.
    const std::string xsl = stylesheet("<xsl:template match='(doc|cod)'><wrong/></xsl:template>"
                                       "<xsl:template match='doc'><ok/></xsl:template>"
                                       "<xsl:template match='*:doc' priority='-0.1'><wrong/></xsl:template>"
                                       "<xsl:template match='*:cod'><any/></xsl:template>"
                                       "<xsl:template match='x:cod' priority='-0.1' xmlns:x='urn:x'><x/></xsl:template>"
                                       "<xsl:template match='/'><out><xsl:apply-templates select='*/*'/></out>"
                                       "</xsl:template>",
                                       "", "3.0");
    // Compiles and runs the stylesheet on the source through the test support helper and compares
    // the whole output.
    EXPECT_EQ(xslt_run_test::run(xsl, "<r xmlns:x='urn:x'><doc/><x:cod/></r>"), "<out><ok/><x xmlns:x=\"urn:x\"/></out>");
}

// Step names and name keys match elements in no namespace only, as the
// engine's unprefixed name test does.
TEST(XsltPatterns, StepAndKeyMatchingTestsTheNamespace) {
    // Three para elements: one in no namespace, one prefixed with x, and one in the default
    // namespace urn:d. Only the first may match an unprefixed name.
    const std::string source = "<doc xmlns:x='urn:x'><para/><x:para/><q xmlns='urn:d'><para/></q></doc>";
    quorvel_document* doc = quorvel_parse_string(source.data(), source.size(), nullptr);
    ASSERT_NE(doc, nullptr);
    quorvel_element* root = quorvel_document_root(doc);
    quorvel_element* plain = quorvel_element_child(root, 0);
    quorvel_element* prefixed = quorvel_element_child(root, 1);
    // The para inside q, which takes q's default namespace.
    quorvel_element* defaulted = quorvel_element_child(quorvel_element_child(root, 2), 0);
    // A zero-initialized step; only name is set, so the other fields keep their zero values.
    quorvel_xslt_pattern_step step{};
    step.name = const_cast<char*>("para");
    // Elements are passed as nodes through reinterpret_cast, as step_node_matches takes a node.
    EXPECT_EQ(step_node_matches(&step, reinterpret_cast<quorvel_node*>(plain)), 1);
    EXPECT_EQ(step_node_matches(&step, reinterpret_cast<quorvel_node*>(prefixed)), 0);
    EXPECT_EQ(step_node_matches(&step, reinterpret_cast<quorvel_node*>(defaulted)), 0);
    // A step with no name matches an element of any namespace, here the prefixed one.
    step.name = nullptr;
    EXPECT_EQ(step_node_matches(&step, reinterpret_cast<quorvel_node*>(prefixed)), 1);
    EXPECT_EQ(xslt_name_key_matches("para", plain), 1);
    EXPECT_EQ(xslt_name_key_matches("para", prefixed), 0);
    // The "*" key matches elements in any namespace.
    EXPECT_EQ(xslt_name_key_matches("*", prefixed), 1);
    EXPECT_EQ(xslt_name_key_matches("doc", root), 1);
    quorvel_document_free(doc);
}

// ---- Modes and the named-template hash ---------------------------------------------------------

const quorvel_xslt_bucket* find_bucket(const quorvel_xslt_bucket* table, size_t capacity, const std::string& key) {
    // Open addressing with linear probing: start at the hash slot and step one slot at a time. The
    // "& (capacity - 1)" wrap assumes the capacity is a power of two.
    size_t slot = xslt_hash_slot(xslt_hash(key.data(), key.size()), capacity);
    // At most capacity probes, so a full table without the key cannot loop forever.
    for (size_t probes = 0; probes < capacity; ++probes, slot = (slot + 1) & (capacity - 1)) {
        // A null key marks an empty slot, and the probe sequence ends there: the key is absent.
        if (!table[slot].key) return nullptr;
        if (key == table[slot].key) return &table[slot];
    }
    return nullptr;
}

// Of the five templates, the three with match and no mode go to the unnamed mode, and the moded
// one goes to mode m. The named-only template joins no mode.
TEST(XsltModes, TemplatesAreFiledByNameAttributeAndMode) {
    xslt_ptr x = compile(stylesheet("<xsl:template match='item'/>"
                                    "<xsl:template match='item [@type = \"x\"]'/>"
                                    "<xsl:template match='x:item' xmlns:x='urn:x'/>"
                                    "<xsl:template match='item' mode='m'/>"
                                    "<xsl:template name='only-named'/>"));
    ASSERT_NE(x, nullptr);
    const quorvel_xslt_stylesheet* s = x->stylesheet;
    ASSERT_EQ(s->mode_count, 2u);
    const quorvel_xslt_mode& unnamed = s->modes[0];
    EXPECT_EQ(unnamed.name, nullptr);
    EXPECT_EQ(unnamed.template_count, 3u);
    const quorvel_xslt_bucket* by_name = find_bucket(unnamed.name_buckets, unnamed.name_bucket_capacity, "item");
    ASSERT_NE(by_name, nullptr);
    // Only the plain 'item' template is in the name bucket; the one with the attribute test goes
    // to the attribute bucket.
    EXPECT_EQ(by_name->count, 1u);
    const quorvel_xslt_bucket* by_attr =
        find_bucket(unnamed.attr_buckets, unnamed.attr_bucket_capacity, "item\x1Ftype\x1Fx");
    ASSERT_NE(by_attr, nullptr);
    EXPECT_EQ(by_attr->count, 1u);
    // The prefixed name is in no bucket: lookup by local name would find it
    // for elements of any namespace.
    ASSERT_EQ(unnamed.generic_count, 1u);
    // The x:item template is the third declared, so its order is 2.
    EXPECT_EQ(unnamed.generic[0]->order, 2u);
    EXPECT_STREQ(s->modes[1].name, "m");
    EXPECT_EQ(s->modes[1].template_count, 1u);
}

TEST(XsltModes, EveryNameAndLastStepHasABucket) {
    // Hundreds of names (DocBook's default mode has more): none spills into
    // the generic list, which every node would test. A path is filed under
    // its last step; past a union or except operator the last step does
    // not name what matches, so that pattern stays generic.
    std::string body;
    // Templates e0 to e299 take orders 0 to 299.
    for (int i = 0; i < 300; ++i) body += "<xsl:template match='e" + std::to_string(i) + "'/>";
    // Orders 300 to 304, in this order: section/title into title's name bucket,
    // chapter//title[@role='x'] into the attribute bucket, a[...]/c [1] into c's name bucket, then
    // the union and the except pattern, which are generic.
    body += "<xsl:template match='section/title'/>"
            "<xsl:template match=\"chapter//title[@role='x']\"/>"
            "<xsl:template match=\"a[contains(., '/b')]/c [1]\"/>"
            "<xsl:template match='d[x] union e/f'/>"
            "<xsl:template match='g/h except g/i'/>";
    xslt_ptr x = compile(stylesheet(body, "", "3.0"));
    ASSERT_NE(x, nullptr) << last_error();
    const quorvel_xslt_mode& mode = x->stylesheet->modes[0];
    // 300 e-names plus title and c make 302. The attribute-keyed title pattern adds no name
    // bucket, so title's bucket holds one template.
    EXPECT_EQ(mode.name_bucket_used, 302u);
    const quorvel_xslt_bucket* e299 = find_bucket(mode.name_buckets, mode.name_bucket_capacity, "e299");
    ASSERT_NE(e299, nullptr);
    EXPECT_EQ(e299->count, 1u);
    const quorvel_xslt_bucket* title = find_bucket(mode.name_buckets, mode.name_bucket_capacity, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->count, 1u);
    EXPECT_NE(find_bucket(mode.name_buckets, mode.name_bucket_capacity, "c"), nullptr);
    EXPECT_NE(find_bucket(mode.attr_buckets, mode.attr_bucket_capacity, "title\x1Frole\x1Fx"), nullptr);
    ASSERT_EQ(mode.generic_count, 2u);
    // The union and except templates, orders 303 and 304, are the only generic ones.
    EXPECT_EQ(mode.generic[0]->order, 303u);
    EXPECT_EQ(mode.generic[1]->order, 304u);
}

TEST(XsltModes, PathAndOperatorPatternsSelectWhatTheyMatch) {
    // A path filed under its last step still checks the steps before it; a
    // union filed under its first name would miss the other side.
    std::string xsl = stylesheet(
        "<xsl:template match='/'><out><xsl:apply-templates select='//*'/></out></xsl:template>"
        "<xsl:template match='*'/>"
        "<xsl:template match='s/t'><st/></xsl:template>"
        "<xsl:template match='t' priority='-0.1'><t/></xsl:template>"
        "<xsl:template match='d[@k] union e'><de/></xsl:template>"
        "<xsl:template match='g/h except g/h[@x]'><gh/></xsl:template>",
        "", "3.0");
    xslt_ptr x = compile(xsl);
    ASSERT_NE(x, nullptr) << last_error();
    std::string xml = "<r><s><t/></s><t/><d k='1'/><d/><e/><g><h/><h x='1'/></g></r>";
    quorvel_document* src = quorvel_parse_string(xml.data(), xml.size(), nullptr);
    ASSERT_NE(src, nullptr);
    // The result text is freed below once it has been copied into a std::string.
    char* out = quorvel_xslt_apply_string(x.get(), src);
    ASSERT_NE(out, nullptr) << last_error();
    std::string text = out;
    quorvel_free_string(out);
    quorvel_document_free(src);
    EXPECT_NE(text.find("<out><st/><t/><de/><de/><gh/></out>"), std::string::npos) << text;
}

// Two templates named t: lookup returns the later one, order 2. A template with only a name has no
// patterns, and with no match templates there are no modes.
TEST(XsltModes, NamedTemplateLookupFindsTheLaterOfTwo) {
    xslt_ptr x = compile(stylesheet("<xsl:template name='t'><a/></xsl:template><xsl:template name='u'/>"
                                    "<xsl:template name='t'><b/></xsl:template>"));
    ASSERT_NE(x, nullptr);
    quorvel_xslt_template* t = xslt_named_template(x->stylesheet, "t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->order, 2u);
    EXPECT_EQ(t->patterns, nullptr);
    EXPECT_EQ(xslt_named_template(x->stylesheet, "v"), nullptr);
    EXPECT_EQ(x->stylesheet->mode_count, 0u);
}

// ---- Instructions ------------------------------------------------------------------------------

const quorvel_xslt_instr* body_of_first_template(quorvel_xslt* x) { return x->stylesheet->templates->body; }

// Returns the binding of the first entry whose prefix matches; a null set, or a prefix that is not
// there, gives false.
bool ns_set_binds(const quorvel_xpath_ns_set* set, const char* prefix, const char* uri) {
    for (size_t i = 0; set && i < set->count; ++i)
        if (std::string(set->prefixes[i]) == prefix) return std::string(set->uris[i]) == uri;
    return false;
}

// Prefixes in select and test resolve whatever the order of the root's
// declarations, a default namespace first included.
TEST(XsltInstructions, EveryExpressionGetsTheNamespacesInScope) {
    // The same stylesheet is compiled with the root's default namespace declared before and after
    // h, so the lookup cannot depend on attribute order.
    for (const char* attributes : {"xmlns='urn:default' xmlns:h='urn:h'", "xmlns:h='urn:h' xmlns='urn:default'"}) {
        // The for-each rebinds h to urn:inner. The template keeps urn:h, and the for-each and the
        // xsl:if inside it both see urn:inner.
        xslt_ptr x = compile(stylesheet("<xsl:template match='h:body'><xsl:for-each select='h:p' xmlns:h='urn:inner'>"
                                        "<xsl:if test='h:q'><xsl:value-of select='.'/></xsl:if></xsl:for-each>"
                                        "</xsl:template>",
                                        attributes));
        ASSERT_NE(x, nullptr) << attributes;
        const quorvel_xslt_template* t = x->stylesheet->templates;
        EXPECT_TRUE(ns_set_binds(t->ns_set, "h", "urn:h")) << attributes;
        const quorvel_xslt_instr* for_each = t->body;
        ASSERT_EQ(for_each->kind, XSLT_OP_FOR_EACH);
        EXPECT_TRUE(ns_set_binds(for_each->ns_set, "h", "urn:inner")) << attributes;
        const quorvel_xslt_instr* if_instr = for_each->children;
        ASSERT_EQ(if_instr->kind, XSLT_OP_IF);
        EXPECT_TRUE(ns_set_binds(if_instr->ns_set, "h", "urn:inner")) << attributes;
        // The xsl prefix itself is in the set the expressions get.
        EXPECT_TRUE(ns_set_binds(if_instr->ns_set, "xsl", kXsl)) << attributes;
    }
}

// Blank text next to instructions is dropped, so the body starts at the first value-of. Blank text
// in xsl:text, or under xml:space='preserve', is kept.
TEST(XsltInstructions, ValueOfFastPathsAndWhitespace) {
    xslt_ptr x = compile(stylesheet("<xsl:template match='/'>  <xsl:value-of select=' . '/>\n"
                                    "<xsl:value-of select='@id'/><xsl:value-of select='@x:id' xmlns:x='urn:x'/>"
                                    "<xsl:value-of select='@id[1]'/><xsl:text>  </xsl:text>"
                                    "<p xml:space='preserve'>  </p></xsl:template>"));
    ASSERT_NE(x, nullptr);
    const quorvel_xslt_instr* i = body_of_first_template(x.get());
    ASSERT_EQ(i->kind, XSLT_OP_VALUE_OF);
    // Blanks around "." still give the fast path for the context item.
    EXPECT_EQ(i->select_is_dot, 1);
    i = i->next;
    EXPECT_STREQ(i->select_attr_name, "id");
    i = i->next;
    // A prefixed attribute name, here @x:id, gets no fast path.
    EXPECT_EQ(i->select_attr_name, nullptr);
    i = i->next;
    // A predicate, as in @id[1], also takes @id off the fast path.
    EXPECT_EQ(i->select_attr_name, nullptr);
    i = i->next;
    ASSERT_EQ(i->kind, XSLT_OP_TEXT);
    EXPECT_STREQ(i->text, "  ");
    i = i->next;
    ASSERT_EQ(i->kind, XSLT_OP_LITERAL);
    ASSERT_NE(i->children, nullptr);
    EXPECT_STREQ(i->children->text, "  ");
    EXPECT_EQ(i->next, nullptr);
}

TEST(XsltInstructions, LiteralResultElementsCarryAttributesSetsAndNamespaces) {
    // Only 'a' becomes an output attribute: xmlns declarations and xsl:-prefixed attributes do
    // not. The unprefixed use-attribute-sets gives the set "s", and xsl:use-attribute-sets is
    // ignored on this element.
    xslt_ptr x = compile(stylesheet("<xsl:template match='/'><q:out xmlns:q='urn:q' xmlns:p='urn:p' "
                                    "xmlns:e='urn:e' xsl:exclude-result-prefixes='e' use-attribute-sets='s' "
                                    "xsl:use-attribute-sets='ignored' a='{@v}' xsl:version='1.0'/></xsl:template>",
                                    "xmlns:r='urn:r' exclude-result-prefixes='r'"));
    ASSERT_NE(x, nullptr);
    const quorvel_xslt_instr* i = body_of_first_template(x.get());
    ASSERT_EQ(i->kind, XSLT_OP_LITERAL);
    EXPECT_STREQ(i->name, "q:out");
    EXPECT_STREQ(i->ns, "urn:q");
    ASSERT_NE(i->attrs, nullptr);
    EXPECT_STREQ(i->attrs->name, "a");
    EXPECT_STREQ(i->attrs->value, "{@v}");
    EXPECT_EQ(i->attrs->next, nullptr);
    ASSERT_EQ(i->attr_set_count, 1u);
    EXPECT_STREQ(i->attr_set_names[0], "s");
    std::vector<std::string> prefixes(i->copy_ns_prefixes, i->copy_ns_prefixes + i->copy_ns_count);
    // e is excluded by the element's own xsl:exclude-result-prefixes and r by the root's
    // exclude-result-prefixes, leaving q then p.
    EXPECT_EQ(prefixes, (std::vector<std::string>{"q", "p"}));
    EXPECT_EQ(i->copy_default_ns, nullptr);
    // With no default namespace in scope, there is no default namespace to copy and the index is
    // -1.
    EXPECT_EQ(i->copy_default_index, -1);
}

// xsl:assert compiles to a record of its own with its test. The others are kept as records named
// after their element, and unsupported decides whether they fail or run their fallback.
TEST(XsltInstructions, UnimplementedAndQuietElements) {
    xslt_ptr x = compile(stylesheet("<xsl:template match='/'><xsl:assert test='1'/>"
                                    "<xsl:source-document href='a'><xsl:fallback>f</xsl:fallback></xsl:source-document>"
                                    "<xsl:array><xsl:fallback>g</xsl:fallback></xsl:array>"
                                    "<xsl:sort/><xsl:fallback/></xsl:template>",
                                    "", "3.0"));
    ASSERT_NE(x, nullptr) << last_error();
    const quorvel_xslt_instr* i = body_of_first_template(x.get());
    ASSERT_EQ(i->kind, XSLT_OP_ASSERT);
    ASSERT_NE(i->test, nullptr);
    // An instruction of version 3.0 fails whatever its fallback says: a
    // 3.0 processor would run it, not the fallback.
    i = i->next;
    ASSERT_EQ(i->kind, XSLT_OP_FALLBACK);
    EXPECT_STREQ(i->name, "source-document");
    EXPECT_EQ(i->unsupported, 1);
    // One of a later version runs its fallback.
    i = i->next;
    EXPECT_STREQ(i->name, "array");
    EXPECT_EQ(i->unsupported, 0);
    ASSERT_NE(i->children, nullptr);
    EXPECT_STREQ(i->children->text, "g");
    i = i->next;
    EXPECT_STREQ(i->name, "sort");
    EXPECT_EQ(i->unsupported, 0);
    i = i->next;
    EXPECT_STREQ(i->name, "fallback");
    EXPECT_EQ(i->unsupported, 0);
}

// 2000 nested literal elements inside one template: compiling must stop with a message rather than
// recurse that deep.
TEST(XsltInstructions, DeepNestingIsRefusedNotOverflowed) {
    std::string open, close;
    for (int i = 0; i < 2000; ++i) {
        open += "<e>";
        close += "</e>";
    }
    // Raised so the document parser accepts the nesting and the refusal comes from the stylesheet
    // compiler.
    quorvel_set_max_depth(5000);
    xslt_ptr x = compile(stylesheet("<xsl:template match='/'>" + open + close + "</xsl:template>"));
    // Set back right after compiling and before any check, so a failing check cannot leave the
    // raised limit for later tests.
    quorvel_set_max_depth(0);
    EXPECT_EQ(x, nullptr);
    EXPECT_NE(last_error().find("nested too deeply"), std::string::npos) << last_error();
}

// ---- Top-level declarations --------------------------------------------------------------------

TEST(XsltDeclarations, RootAttributesAndOutput) {
    struct version_case {
        const char* attribute;
        int version;
        int not_1_0;
    };
    // With no version attribute the version is 1 and version_not_1_0 is 0. An unreadable 'abc'
    // still gives 1, but version_not_1_0 is 1.
    for (const version_case& c : {version_case{"version='2.0'", 2, 1}, {"version='1.0'", 1, 0}, {"", 1, 0},
                                  {"version='abc'", 1, 1}}) {
        std::string text = "<xsl:stylesheet xmlns:xsl='" + std::string(kXsl) + "' " + c.attribute + "/>";
        xslt_ptr x = compile(text);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->stylesheet->version, c.version) << c.attribute;
        EXPECT_EQ(x->stylesheet->version_not_1_0, c.not_1_0) << c.attribute;
    }
    // Two xsl:output declarations, space declarations that use an x prefix, and two decimal
    // formats.
    xslt_ptr x = compile(stylesheet("<xsl:output method='html' encoding='latin1' cdata-section-elements='a b'/>"
                                    "<xsl:output cdata-section-elements='c' doctype-system='s.dtd'/>"
                                    "<xsl:strip-space elements='* x:y'/><xsl:preserve-space elements='pre'/>"
                                    "<xsl:decimal-format decimal-separator=',' grouping-separator='.'/>"
                                    "<xsl:decimal-format name='f' minus-sign='~'/>"));
    ASSERT_NE(x, nullptr);
    const quorvel_xslt_stylesheet* s = x->stylesheet;
    // The declarations merge: a later one without method or encoding
    // leaves them as the first set them.
    EXPECT_EQ(s->method_html, 1);
    EXPECT_STREQ(s->encoding, "latin1");
    // doctype_system comes from the second xsl:output and the method and encoding from the first.
    EXPECT_STREQ(s->doctype_system, "s.dtd");
    EXPECT_EQ(s->cdata_count, 3u);
    ASSERT_NE(s->cdata_list, nullptr);
    EXPECT_STREQ(s->cdata_list[0], "c");
    EXPECT_EQ(s->cdata_list[1], nullptr);
    // Three names from the two space declarations, in the order declared: '*', 'x:y' and 'pre'.
    ASSERT_EQ(s->space_count, 3u);
    EXPECT_STREQ(s->space_names[1], "x:y");
    // The third name, pre, comes from preserve-space.
    EXPECT_EQ(s->space_preserve[2], 1);
    // Names are kept expanded where they were declared.
    EXPECT_STREQ(s->strip_space[0], "{*}*");
    EXPECT_STREQ(s->preserve_space[0], "{}pre");
    ASSERT_NE(s->decimal_formats, nullptr);
    // The unnamed format comes first in the list and keeps its declared decimal separator.
    EXPECT_STREQ(s->decimal_formats->decimal_separator, ",");
    ASSERT_NE(s->decimal_formats->next, nullptr);
    EXPECT_EQ(s->decimal_formats->next->minus_sign, '~');
    // The named format 'f' sets only minus-sign, so percent keeps its default '%'.
    EXPECT_EQ(s->decimal_formats->next->percent, '%');
}

// ---- Direct output -----------------------------------------------------------------------------

TEST(XsltDirectOutput, DecidedOverEveryBody) {
    // direct_output is decided over every body in the stylesheet, including named templates and
    // extension functions, not just the template that matches '/'.
    struct direct_case {
        const char* name;
        std::string body;
        int direct;
    };
    // Only the first row gives 1; indentation, xsl:element even in a template reached only by
    // name, xsl:copy-of inside func:function, a prefixed attribute, or disable-output-escaping
    // each turn it off.
    const std::vector<direct_case> cases = {
        {"plain templates", "<xsl:output method='xml'/><xsl:template match='/'><out><xsl:value-of select='.'/>"
                            "</out></xsl:template>", 1},
        {"indent", "<xsl:output indent='yes'/><xsl:template match='/'><out/></xsl:template>", 0},
        {"xsl:element in a template with only a name",
         "<xsl:template match='/'><xsl:call-template name='t'/></xsl:template>"
         "<xsl:template name='t'><xsl:element name='e'/></xsl:template>", 0},
        {"xsl:copy-of in a stylesheet function",
         "<xsl:template match='/'><out/></xsl:template>"
         "<func:function name='my:f' xmlns:func='http://exslt.org/functions' xmlns:my='urn:my'>"
         "<xsl:copy-of select='.'/></func:function>", 0},
        {"attribute with a prefix", "<xsl:template match='/'><out x:a='1' xmlns:x='urn:x'/></xsl:template>", 0},
        {"disable-output-escaping",
         "<xsl:template match='/'><xsl:text disable-output-escaping='yes'>&lt;</xsl:text></xsl:template>", 0},
    };
    for (const direct_case& c : cases) {
        xslt_ptr x = compile(stylesheet(c.body));
        ASSERT_NE(x, nullptr) << c.name << ": " << last_error();
        EXPECT_EQ(x->stylesheet->direct_output, c.direct) << c.name;
    }
}

// ---- Every instruction kind --------------------------------------------------------------------

// A stylesheet using every kind the compiler makes, so that parsing and
// freeing it under the sanitizers covers every field a record may own.
TEST(XsltCompile, EveryInstructionKindCompilesAndFrees) {
    // One stylesheet holding each declaration and each instruction kind, so that compiling and
    // freeing it touches every kind of record.
    const std::string body =
        "<xsl:key name='k' match='a[@b]' use='@c'/>"
        "<xsl:accumulator name='acc' initial-value='0'><xsl:accumulator-rule match='a' select='$value + 1'/>"
        "</xsl:accumulator>"
        "<xsl:mode on-no-match='shallow-copy' use-accumulators='acc'/>"
        "<xsl:attribute-set name='s' use-attribute-sets='t'><xsl:attribute name='a'>1</xsl:attribute>"
        "</xsl:attribute-set>"
        "<xsl:character-map name='m'><xsl:output-character character='x' string='y'/></xsl:character-map>"
        "<xsl:namespace-alias stylesheet-prefix='p' result-prefix='#default'/>"
        "<xsl:decimal-format name='d:f' xmlns:d='urn:d' infinity='inf'/>"
        "<xsl:param name='g' select='1'/><xsl:variable name='h'>text</xsl:variable>"
        "<func:function name='f:f' xmlns:func='http://exslt.org/functions' xmlns:f='urn:f'>"
        "<func:param name='x'/><func:result select='$x'/></func:function>"
        "<xsl:template match='a|b[@c=\"d\"]' mode='m' priority='1'><xsl:param name='p' tunnel='yes' select='1'/>"
        "<out a='{.}' xsl:use-attribute-sets='s'>text<![CDATA[cdata]]>"
        "<xsl:text>t</xsl:text><xsl:value-of select='.'/><xsl:sequence select='1'/>"
        "<xsl:perform-sort select='*'><xsl:sort select='.'/></xsl:perform-sort>"
        "<xsl:for-each select='*'><xsl:sort select='@n' data-type='number' order='descending' "
        "case-order='upper-first'/>x</xsl:for-each>"
        "<xsl:if test='1'>i</xsl:if><xsl:choose><xsl:when test='1'>w</xsl:when><xsl:otherwise>o</xsl:otherwise>"
        "</xsl:choose><xsl:variable name='v' select='1'/>"
        "<xsl:call-template name='t'><xsl:with-param name='w' select='1' tunnel='yes'/></xsl:call-template>"
        "<xsl:apply-templates select='*' mode='m'><xsl:sort/><xsl:with-param name='w'>x</xsl:with-param>"
        "</xsl:apply-templates><xsl:copy-of select='.'/>"
        "<xsl:copy select='.' use-attribute-sets='s'>c</xsl:copy>"
        "<xsl:element name='e' namespace='urn:e' use-attribute-sets='s'>e</xsl:element>"
        "<xsl:attribute name='a' namespace='urn:a'>a</xsl:attribute><xsl:comment>c</xsl:comment>"
        "<xsl:processing-instruction name='p'>p</xsl:processing-instruction>"
        "<xsl:message terminate='no'>m</xsl:message>"
        "<xsl:number level='multiple' count='a' from='b' value='1' format='01' grouping-size='3' "
        "grouping-separator=',' letter-value='alphabetic' start-at='2'/>"
        "<xsl:apply-imports/><xsl:next-match/>"
        "<xsl:iterate select='*'><xsl:param name='i' select='0'/><xsl:on-completion>c</xsl:on-completion>"
        "<xsl:choose><xsl:when test='$i = 0'><xsl:next-iteration><xsl:with-param name='i' select='$i + 1'/>"
        "</xsl:next-iteration></xsl:when><xsl:otherwise><xsl:break/></xsl:otherwise></xsl:choose>"
        "</xsl:iterate>"
        "<xsl:for-each-group select='*' group-starting-with='a[@b]' group-ending-with='c'>g</xsl:for-each-group>"
        "<xsl:for-each-group select='*' group-adjacent='.'>g</xsl:for-each-group>"
        "<xsl:evaluate xpath='\"1\"' context-item='.'/>"
        "<xsl:analyze-string select='.' regex='a+' regex-flags='i'><xsl:matching-substring>m"
        "</xsl:matching-substring><xsl:non-matching-substring>n</xsl:non-matching-substring>"
        "</xsl:analyze-string>"
        "<xsl:try>t<xsl:catch>c</xsl:catch></xsl:try><xsl:on-non-empty>n</xsl:on-non-empty>"
        "<xsl:where-populated>w</xsl:where-populated><xsl:fork>f</xsl:fork>"
        "<xsl:namespace name='n'>urn:n</xsl:namespace><xsl:document>d</xsl:document>"
        "<xsl:merge><xsl:merge-source name='s' select='*'><xsl:merge-key select='.' order='descending'/>"
        "</xsl:merge-source><xsl:merge-action>a</xsl:merge-action></xsl:merge>"
        "<xsl:map><xsl:map-entry key='1' select='2'/></xsl:map>"
        "<xsl:result-document href='r.xml'>r</xsl:result-document>"
        "<xsl:assert test='1'/><ext:thing xmlns:ext='urn:ext'><xsl:fallback>f</xsl:fallback></ext:thing>"
        "<xsl:on-empty>e</xsl:on-empty></out></xsl:template><xsl:template name='t'/>";
    // ext is declared as an extension-element prefix, so ext:thing compiles as an extension
    // element with its fallback.
    xslt_ptr x = compile(stylesheet(body, "extension-element-prefixes='ext' xmlns:ext='urn:ext'", "3.0"));
    ASSERT_NE(x, nullptr) << last_error();
    // Every kind the compiler makes appears somewhere.
    std::vector<bool> seen(kXsltOpCount, false);
    // Depth-first walk of the first template's body, the match template. Each popped entry is a
    // sibling list, and each child list is pushed to be walked later.
    std::vector<const quorvel_xslt_instr*> stack = {x->stylesheet->templates->body};
    while (!stack.empty()) {
        const quorvel_xslt_instr* list = stack.back();
        stack.pop_back();
        for (const quorvel_xslt_instr* i = list; i; i = i->next) {
            seen[i->kind] = true;
            if (i->children) stack.push_back(i->children);
        }
    }
    for (int kind = 0; kind < kXsltOpCount; ++kind) {
        if (kind == XSLT_OP_ATTR_SET_REF || kind == XSLT_OP_FUNC_RESULT) continue;  // never made here
        EXPECT_TRUE(seen[kind]) << kXsltOpNames[kind];
    }
    // The func:function declaration gives a non-empty function list.
    EXPECT_NE(x->stylesheet->functions, nullptr);
    // on-no-match='shallow-copy' on the unnamed xsl:mode is recorded on the stylesheet.
    EXPECT_EQ(x->stylesheet->on_no_match, XSLT_NO_MATCH_SHALLOW_COPY);
}

}  // namespace
