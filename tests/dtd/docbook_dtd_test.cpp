// DocBook 4.5's modular DTD (Debian docbook-xml) read through the module
// loader, against DocBook documents of our own and invalid edits of them:
// the verdicts equal those of xmllint --valid --noout (libxml2-utils, a
// test oracle), which the test asks itself when it is installed. Skipped
// when the package is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dom/dom.h"
#include "parser/parser.h"
#include "quorvel.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/sanitizers.h"

namespace {

// Folder of the installed DocBook 4.5 DTD. The trailing slash matters because paths are built by
// plain concatenation: relative module names are appended to it, and so is docbookx.dtd for the
// top file that both tests need before they run.
constexpr char kDocBookDir[] = "/usr/share/xml/docbook/schema/dtd/4.5/";

// Frees the parsed document through the library, so the early return in quorvel_verdict after a
// failed parse and the normal return both release it.
struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

using test_support::read_file;

// Modules by their system identifier: relative ones from the DTD's folder.
struct docbook_loader {
    // Counts every request, whether or not the file was found. quorvel_verdict expects more than
    // ten, which shows that DocBook's modules really came in through the loader rather than the
    // top file alone being read.
    int calls = 0;
};

// Receives each module's system identifier and returns a malloc'd copy of its text, with the byte
// count through length. It returns nullptr when no regular file exists at the path, and length is
// then left unset. The user pointer must be a docbook_loader, as quorvel_verdict passes it.
char* load_docbook_module(void* user, const char* system_id, size_t* length) {
    static_cast<docbook_loader*>(user)->calls++;
    // Debian's DTD names its character entity sets by absolute path.
    std::string path = system_id[0] == '/' ? std::string(system_id) : std::string(kDocBookDir) + system_id;
    if (!std::filesystem::is_regular_file(path)) return nullptr;
    std::string text = read_file(path);
    *length = text.size();
    // One byte more than the text is allocated, but length reports only the text's own size.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    return copy;
}

// The format's %s takes the root element name. The public identifier and the network system
// identifier are written as a real DocBook document carries them. quorvel_verdict hands the DTD
// text over directly, and xmllint_verdict rewrites the URL to the local copy.
const char kDoctype[] =
    "<!DOCTYPE %s PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\" "
    "\"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\">\n";

// For example, with_doctype("book", body) gives the DOCTYPE line naming book, a newline, then
// body.
std::string with_doctype(const std::string& root, const std::string& body) {
    // The fixed text plus the root names used here (article, book, refentry) fit well within 256
    // bytes.
    char head[256];
    std::snprintf(head, sizeof head, kDoctype, root.c_str());
    return head + body;
}

// Our verdict: the document's own DTD, then DocBook's through the loader.
int quorvel_verdict(const std::string& text, const std::string& dtd_text, std::string* message) {
    // Status must be 0 even for the invalid cases: their edits break validity only, so the text
    // stays well-formed.
    int status = 0;
    doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
    EXPECT_EQ(status, 0) << text;
    // -9 matches none of the verdicts 1, 0 or -1, so a parse failure can never pass for an
    // expected result.
    if (!doc) return -9;
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc.get());
    docbook_loader loader;
    // The loader has to be installed before the external subset is parsed, because the
    // parameter-entity references in docbookx.dtd are resolved through it during that parse. The
    // loader object lives on this frame until validation ends.
    quorvel_dtd_set_pe_loader(dtd, load_docbook_module, &loader);
    EXPECT_EQ(quorvel_dtd_parse_external_subset(dtd, dtd_text.data(), dtd_text.size()), 1);
    EXPECT_GT(loader.calls, 10);
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc.get(), dtd, &error);
    *message = error.message ? error.message : "";
    quorvel_dtd_error_free(&error);
    return r;
}

// xmllint's verdict on the same text with the system identifier pointing
// at the installed DTD (nothing is fetched); -1 when xmllint is missing.
int xmllint_verdict(const std::string& text) {
    // On a developer machine without xmllint the comparison is quietly dropped by returning -1;
    // under CI the absence is a failure.
    if (!std::filesystem::exists("/usr/bin/xmllint")) {
        if (quorvel_test::in_ci()) ADD_FAILURE() << "CI=true and xmllint (libxml2-utils) is missing";
        return -1;
    }
    std::string local = text;
    size_t at = local.find("http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd");
    local.replace(at, std::strlen("http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd"),
                  std::string(kDocBookDir) + "docbookx.dtd");
    // The process id in the file name keeps concurrent test processes from writing the same
    // temporary file.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("quorvel-docbook-" + std::to_string(::getpid()) + ".xml"))
                           .string();
    {
        // The stream is closed at the end of this block, so the file is complete on disk before
        // xmllint reads it.
        std::ofstream out(path, std::ios::binary);
        out << local;
    }
    // Both output streams are discarded; only xmllint's exit status carries the verdict.
    std::string command = "/usr/bin/xmllint --nonet --valid --noout '" + path + "' >/dev/null 2>&1";
    int rc = std::system(command.c_str());
    std::filesystem::remove(path);
    // Any non-zero status, including a failure to start the shell, counts as invalid.
    return rc == 0 ? 1 : 0;
}

// One table row: root is passed to with_doctype for the DOCTYPE name, and verdict is 1 for valid
// and 0 for invalid, as xmllint judges it.
struct docbook_case {
    const char* name;
    const char* root;
    std::string body;
    int verdict;  // xmllint's
};

// Three valid documents (article, book, refentry), each followed by edits that break exactly one
// DTD rule, such as an undeclared name, a value outside an enumeration, children out of order, or
// a duplicate or dangling ID.
std::vector<docbook_case> cases() {
    const std::string article =
        "<article id='a1' lang='en'><articleinfo><title>T</title><author><firstname>A</firstname>"
        "<surname>Z</surname></author></articleinfo>"
        "<section id='s1'><title>S</title><para>See <xref linkend='s2'/> and <emphasis role='bold'>b</emphasis>.</para>"
        "<itemizedlist mark='bullet'><listitem><para>i</para></listitem></itemizedlist>"
        "<orderedlist numeration='arabic'><listitem><para>o</para></listitem></orderedlist></section>"
        "<section id='s2'><title>S2</title><programlisting language='c'>int x;</programlisting>"
        "<note><para>n</para></note></section></article>";
    const std::string book =
        "<book><title>B</title><chapter id='c1'><title>C</title><para>x</para>"
        "<table frame='all'><title>T</title><tgroup cols='2'><thead><row><entry>a</entry><entry>b</entry></row></thead>"
        "<tbody><row><entry>1</entry><entry>2</entry></row></tbody></tgroup></table>"
        "<informaltable><tgroup cols='1'><tbody><row><entry>foo</entry></row></tbody></tgroup></informaltable>"
        "</chapter><appendix><title>A</title><para>y</para></appendix></book>";
    const std::string refentry =
        "<refentry id='r'><refmeta><refentrytitle>cmd</refentrytitle><manvolnum>1</manvolnum></refmeta>"
        "<refnamediv><refname>cmd</refname><refpurpose>does</refpurpose></refnamediv>"
        "<refsynopsisdiv><cmdsynopsis><command>cmd</command><arg choice='opt'>-v</arg></cmdsynopsis></refsynopsisdiv>"
        "<refsect1><title>Description</title><para>Text with <filename>f</filename>.</para>"
        "<variablelist><varlistentry><term>-v</term><listitem><para>verbose</para></listitem></varlistentry>"
        "</variablelist></refsect1></refentry>";
    // Replaces only the first occurrence of from. When the anchor text is missing, the expectation
    // names it, so the failure points at the table rather than at an unexplained verdict mismatch.
    auto edit = [](std::string s, const std::string& from, const std::string& to) {
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    // Example: "article: duplicate id" turns id='s2' into id='s1', so two sections share s1, and
    // linkend='s2' now points at nothing as well.
    return {
        {"article", "article", article, 1},
        {"article: undeclared element", "article", edit(article, "<note>", "<notice><para>x</para></notice><note>"), 0},
        {"article: bad enumeration", "article", edit(article, "numeration='arabic'", "numeration='greek'"), 0},
        {"article: title after the para", "article",
         edit(article, "<title>S2</title><programlisting language='c'>int x;</programlisting>",
              "<programlisting language='c'>int x;</programlisting><title>S2</title>"),
         0},
        {"article: undeclared attribute", "article", edit(article, "<para>i</para>", "<para colour='red'>i</para>"), 0},
        {"article: dangling link", "article", edit(article, "linkend='s2'", "linkend='s9'"), 0},
        {"article: duplicate id", "article", edit(article, "id='s2'", "id='s1'"), 0},
        {"book", "book", book, 1},
        {"book: undeclared element", "book", edit(book, "<para>y</para>", "<para>y</para><paragraph/>"), 0},
        {"book: bad enumeration", "book", edit(book, "frame='all'", "frame='some'"), 0},
        {"book: tbody before thead", "book",
         edit(book, "<thead><row><entry>a</entry><entry>b</entry></row></thead><tbody><row><entry>1</entry><entry>2</entry></row></tbody>",
              "<tbody><row><entry>1</entry><entry>2</entry></row></tbody><thead><row><entry>a</entry><entry>b</entry></row></thead>"),
         0},
        {"book: required cols missing", "book", edit(book, "<tgroup cols='1'>", "<tgroup>"), 0},
        {"refentry", "refentry", refentry, 1},
        {"refentry: undeclared element", "refentry", edit(refentry, "<command>cmd</command>", "<command>cmd</command><flag/>"), 0},
        {"refentry: bad enumeration", "refentry", edit(refentry, "choice='opt'", "choice='maybe'"), 0},
        {"refentry: refnamediv before refmeta", "refentry",
         edit(refentry, "<refmeta><refentrytitle>cmd</refentrytitle><manvolnum>1</manvolnum></refmeta>"
                        "<refnamediv><refname>cmd</refname><refpurpose>does</refpurpose></refnamediv>",
              "<refnamediv><refname>cmd</refname><refpurpose>does</refpurpose></refnamediv>"
              "<refmeta><refentrytitle>cmd</refentrytitle><manvolnum>1</manvolnum></refmeta>"),
         0},
        {"refentry: text where only elements go", "refentry", edit(refentry, "<refsynopsisdiv>", "<refsynopsisdiv>words"), 0},
    };
}

// Every table case gets the library's verdict through DocBook's modules, and xmllint's when it is
// available. Both verdicts must equal the table's.
TEST(DocBookDtd, VerdictsOfXmllint) {
    const std::string top = std::string(kDocBookDir) + "docbookx.dtd";
    // QUORVEL_SKIP_WITHOUT_PEER ends the test here when the DTD is absent.
    if (!std::filesystem::exists(top)) QUORVEL_SKIP_WITHOUT_PEER("docbook-xml is not installed: " << top);
    const std::string dtd_text = read_file(top);
    ASSERT_FALSE(dtd_text.empty());
    // SCOPED_TRACE labels every failure inside the loop with the case name.
    for (const docbook_case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::string text = with_doctype(c.root, c.body);
        std::string message;
        int ours = quorvel_verdict(text, dtd_text, &message);
        EXPECT_EQ(ours, c.verdict) << message;
        // xmllint confirms the table's verdicts in a normal run; it runs
        // the same under a sanitizer, which checks the library's side only.
        int theirs = sanitizers::any() ? -1 : xmllint_verdict(text);
        // -1 (a sanitizer build, or no xmllint) drops only the oracle's comparison; the library's
        // verdict has already been checked against the table.
        if (theirs >= 0) {
            EXPECT_EQ(theirs, c.verdict);
        }
    }
}

// The examples the package ships, read as files.
TEST(DocBookDtd, ThePackagesOwnExamples) {
    const std::string top = std::string(kDocBookDir) + "docbookx.dtd";
    // The package's shipped example must be valid for both judges; the test skips when either file
    // is missing.
    const std::string example = "/usr/share/doc/docbook-xml/examples/test-4.5.xml";
    if (!std::filesystem::exists(top) || !std::filesystem::exists(example))
        QUORVEL_SKIP_WITHOUT_PEER("docbook-xml is not installed: " << top);
    std::string message;
    int ours = quorvel_verdict(read_file(example), read_file(top), &message);
    EXPECT_EQ(ours, 1) << message;
    int theirs = xmllint_verdict(read_file(example));
    if (theirs >= 0) {
        EXPECT_EQ(theirs, 1);
    }
}

}  // namespace
