// DocBook XSL 1.79 (Debian's docbook-xsl) run by this library and by
// xsltproc on the same small DocBook 4.5 documents: the outputs must be the
// same after canonicalization, but for the differences listed below, each
// with the rule that decides it. The stylesheets are read from the package
// at test time, their external entities expanded with `xmllint --noent`
// into the build folder (this library reads no external entities); the
// test skips when the package or the tools are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "xslt_output_check.h"

namespace fs = std::filesystem;

namespace {

const char* const kDocbook = "/usr/share/xml/docbook/stylesheet/docbook-xsl";
const char* const kDocbookNs = "/usr/share/xml/docbook/stylesheet/docbook-xsl-ns";

// One article with many kinds of element, so that the templates DocBook XSL
// picks among (by mode, import precedence, priority and order) are many:
// sections, a CALS table with a column span and a row span, an informal
// table, lists of every kind (nested, with a procedure and substeps),
// admonitions, footnotes (and a footnote reference), xrefs to a section, a
// table, an example, a glossary entry and a question, index terms with an
// index, a glossary, a question-and-answer set, a sidebar, a block quote,
// inline markup nested in inline markup, a cmdsynopsis and a program
// listing. No DOCTYPE: both processors then read the same attributes (no
// DTD defaults).
const char* const kArticle = R"(<?xml version="1.0" encoding="UTF-8"?>
<article id="art" lang="en">
  <title>Quorvel notes</title>
  <abstract><para>What the notes hold, <emphasis>briefly</emphasis>.</para></abstract>
  <section id="intro">
    <title>Introduction</title>
    <para>See <xref linkend="tables"/> for the table, <xref linkend="t1"/> for the counts, <xref linkend="ex1"/>,
      <xref linkend="g-node"/> and <xref linkend="q1"/>.<footnote id="fn1"><para>A footnote.</para></footnote>
      Again<footnoteref linkend="fn1"/>.
      <indexterm><primary>quorvel</primary><secondary>notes</secondary></indexterm></para>
    <para>Inline: <emphasis role="bold">bold <literal>code <replaceable>arg</replaceable></literal></emphasis>,
      <emphasis><filename class="directory">/tmp</filename></emphasis>, <command>ls</command> <option>-l</option>,
      <userinput>ls <replaceable>dir</replaceable></userinput>, <computeroutput>total 0</computeroutput>,
      <quote>quoted <quote>inner</quote></quote>, H<subscript>2</subscript>O, x<superscript>2</superscript>,
      <acronym>XML</acronym>, <trademark class="registered">Quorvel</trademark>, <keycombo><keycap>Ctrl</keycap><keycap>C</keycap></keycombo>,
      <menuchoice><guimenu>File</guimenu><guimenuitem>Open</guimenuitem></menuchoice>, <ulink url="http://example.org/">a link</ulink>,
      <glossterm linkend="g-node">node</glossterm>, <firstterm>stylesheet</firstterm>, <varname>n</varname>,
      <function>f</function>(<parameter>x</parameter>), <classname>C</classname>, <envar>HOME</envar>,
      <email>ada@example.org</email>, <citetitle>The Book</citetitle>, <phrase role="x">a phrase</phrase>.
      <indexterm><primary>inline</primary><see>markup</see></indexterm>
      <indexterm><primary>markup</primary><seealso>quorvel</seealso></indexterm></para>
    <programlisting language="c">int main(void) {
    return 0; /* &lt;done&gt; */
}</programlisting>
    <note><title>Note</title><para>A note.</para></note>
    <warning><para>A warning.</para></warning>
    <tip><para>A tip.</para></tip>
    <caution><para>A caution.</para></caution>
    <important><para>Important.</para></important>
  </section>
  <section id="lists">
    <title>Lists</title>
    <itemizedlist mark="bullet">
      <listitem><para>One</para>
        <orderedlist numeration="loweralpha"><listitem><para>inner a</para></listitem><listitem><para>inner b</para></listitem></orderedlist>
      </listitem>
      <listitem><para>Two<indexterm><primary>quorvel</primary><secondary>lists</secondary></indexterm></para></listitem>
    </itemizedlist>
    <orderedlist continuation="restarts"><listitem><para>First</para></listitem><listitem override="5"><para>Fifth</para></listitem></orderedlist>
    <variablelist><title>Terms</title>
      <varlistentry><term><option>-v</option></term><term><option>--verbose</option></term><listitem><para>Says more.</para></listitem></varlistentry>
      <varlistentry><term>file</term><listitem><para>The input.</para></listitem></varlistentry>
    </variablelist>
    <simplelist type="horiz" columns="2"><member>a</member><member>b</member><member>c</member></simplelist>
    <procedure><title>Steps</title>
      <step><para>Open.</para></step>
      <step><para>Read.</para><substeps><step><para>Parse.</para></step><step><para>Check.</para></step></substeps></step>
    </procedure>
    <segmentedlist><segtitle>Name</segtitle><segtitle>Size</segtitle>
      <seglistitem><seg>a</seg><seg>1</seg></seglistitem><seglistitem><seg>b</seg><seg>2</seg></seglistitem></segmentedlist>
    <example id="ex1"><title>An example</title><screen><prompt>$</prompt> <userinput>quorvel in.xml</userinput></screen></example>
    <sidebar><title>Aside</title><para>A sidebar.</para></sidebar>
    <blockquote><attribution>Ada</attribution><para>Quoted at length.</para></blockquote>
  </section>
  <section id="tables">
    <title>Tables</title>
    <table id="t1" frame="all">
      <title>Counts</title>
      <tgroup cols="3">
        <colspec colname="c1"/><colspec colname="c2"/><colspec colname="c3"/>
        <thead><row><entry>Name</entry><entry>Kind</entry><entry>Count</entry></row></thead>
        <tbody>
          <row><entry namest="c1" nameend="c2">spanning two</entry><entry>18 items</entry></row>
          <row><entry morerows="1">tall</entry><entry>b</entry><entry>1</entry></row>
          <row><entry>c</entry><entry>2</entry></row>
        </tbody>
      </tgroup>
    </table>
    <informaltable frame="none"><tgroup cols="2"><tbody>
      <row><entry align="right"><emphasis>x</emphasis></entry><entry><para>y</para></entry></row>
    </tbody></tgroup></informaltable>
    <cmdsynopsis>
      <command>quorvel</command>
      <arg choice="opt">-v</arg>
      <arg choice="req"><replaceable>file</replaceable></arg>
      <group choice="opt"><arg>-a</arg><arg>-b</arg></group>
      <arg choice="opt" rep="repeat"><replaceable>more</replaceable></arg>
    </cmdsynopsis>
    <funcsynopsis><funcprototype><funcdef>int <function>quorvel_parse</function></funcdef>
      <paramdef>const char *<parameter>text</parameter></paramdef></funcprototype></funcsynopsis>
  </section>
  <section id="faq">
    <title>Questions</title>
    <qandaset defaultlabel="qanda">
      <qandaentry id="q1"><question><para>Why?</para></question><answer><para>Because.</para></answer></qandaentry>
      <qandaentry><question><para>How?</para></question><answer><para>Thus.</para></answer></qandaentry>
    </qandaset>
  </section>
  <glossary>
    <title>Glossary</title>
    <glossentry id="g-node"><glossterm>node</glossterm><glossdef><para>A part of a tree.</para><glossseealso otherterm="g-tree"/></glossdef></glossentry>
    <glossentry id="g-tree"><glossterm>tree</glossterm><acronym>T</acronym><glossdef><para>Nodes.</para></glossdef></glossentry>
    <glossentry><glossterm>forest</glossterm><glosssee otherterm="g-tree"/></glossentry>
  </glossary>
  <index/>
</article>
)";

// A man page: a dated refentry (no generated date), a cmdsynopsis, a
// footnote, an xref and a program listing.
const char* const kRefentry = R"(<?xml version="1.0" encoding="UTF-8"?>
<refentry id="quorvel">
  <refentryinfo><date>12/13/2026</date><author><firstname>Ada</firstname><surname>Quill</surname></author></refentryinfo>
  <refmeta><refentrytitle>quorvel</refentrytitle><manvolnum>1</manvolnum>
    <refmiscinfo class="source">Quorvel</refmiscinfo><refmiscinfo class="version">1.9</refmiscinfo>
    <refmiscinfo class="manual">Quorvel Manual</refmiscinfo></refmeta>
  <refnamediv><refname>quorvel</refname><refpurpose>process XML</refpurpose></refnamediv>
  <refsynopsisdiv>
    <cmdsynopsis>
      <command>quorvel</command>
      <arg choice="opt">-v</arg>
      <arg choice="req"><replaceable>file</replaceable></arg>
      <group choice="opt"><arg>-a</arg><arg>-b</arg></group>
    </cmdsynopsis>
  </refsynopsisdiv>
  <refsect1 id="desc"><title>Description</title>
    <para>Reads <filename>file</filename>.<footnote><para>Any XML.</para></footnote>
      See <xref linkend="ex"/>.</para>
    <refsect2 id="ex"><title>Example</title>
      <programlisting>quorvel -v in.xml</programlisting>
    </refsect2>
  </refsect1>
</refentry>
)";

// The man page again, with characters beyond ASCII in text, a title and
// a program listing: accented letters, typographic quotes and dashes, the
// copyright sign, an arrow and a non-breaking space.
const char* const kRefentryNonAscii = R"(<?xml version="1.0" encoding="UTF-8"?>
<refentry id="quorvel">
  <refentryinfo><date>12/13/2026</date><author><firstname>Zoë</firstname><surname>Åström</surname></author></refentryinfo>
  <refmeta><refentrytitle>quorvel</refentrytitle><manvolnum>1</manvolnum>
    <refmiscinfo class="source">Quorvel</refmiscinfo><refmiscinfo class="version">1.9</refmiscinfo>
    <refmiscinfo class="manual">Quorvel Manual</refmiscinfo></refmeta>
  <refnamediv><refname>quorvel</refname><refpurpose>lit le XML – vite</refpurpose></refnamediv>
  <refsect1 id="desc"><title>Déscription</title>
    <para>Reads “files” from Zürich — naïve café, © 2026, a → b, 10 °C, 5 × 3 ½, 1 000 € and ‘this’…</para>
    <programlisting>quorvel –v «in».xml</programlisting>
  </refsect1>
</refentry>
)";

// The same page in DocBook 5.
const char* const kRefentry5 = R"(<?xml version="1.0" encoding="UTF-8"?>
<refentry xmlns="http://docbook.org/ns/docbook" version="5.0" xml:id="quorvel">
  <info><date>12/13/2026</date><author><personname><firstname>Ada</firstname><surname>Quill</surname></personname></author></info>
  <refmeta><refentrytitle>quorvel</refentrytitle><manvolnum>1</manvolnum>
    <refmiscinfo class="source">Quorvel</refmiscinfo><refmiscinfo class="version">1.9</refmiscinfo>
    <refmiscinfo class="manual">Quorvel Manual</refmiscinfo></refmeta>
  <refnamediv><refname>quorvel</refname><refpurpose>process XML – fast</refpurpose></refnamediv>
  <refsynopsisdiv>
    <cmdsynopsis>
      <command>quorvel</command>
      <arg choice="opt">-v</arg>
      <arg choice="req"><replaceable>file</replaceable></arg>
    </cmdsynopsis>
  </refsynopsisdiv>
  <refsect1 xml:id="desc"><title>Description</title>
    <para>Reads <filename>file</filename>.<footnote><para>Any XML.</para></footnote>
      See <xref linkend="ex"/>.</para>
    <variablelist>
      <varlistentry><term><option>-v</option></term>
        <listitem><para>Says more.</para></listitem></varlistentry>
    </variablelist>
    <refsect2 xml:id="ex"><title>Example</title>
      <programlisting>quorvel -v in.xml</programlisting>
      <para>Done “here”.</para>
    </refsect2>
  </refsect1>
</refentry>
)";

// The man page stylesheet writes each page with exsl:document, an
// extension this library does not provide: both processors run it through
// this wrapper, which writes the pages to the principal output instead.
std::string man_wrapper(const std::string& manpages) {
    return "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
           "<xsl:import href='" + manpages + "'/>"
           "<xsl:template name='write.text.chunk'><xsl:param name='filename'/><xsl:param name='content'/>"
           "<xsl:text>== </xsl:text><xsl:value-of select='$filename'/><xsl:text>&#10;</xsl:text>"
           "<xsl:value-of select='$content'/></xsl:template></xsl:stylesheet>";
}

using test_support::read_file;
using test_support::write_file;


bool have_tool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// Parameters given to both processors.
using params = std::vector<std::pair<std::string, std::string>>;

// ---- Differences and the rules that decide them --------------------------------------------

// generate-id() values are the processor's own: each is renumbered by its
// first appearance.
std::string renumber_ids(const std::string& text) {
    static const std::regex id("\\bid[m]?[0-9]+\\b");
    std::map<std::string, std::string> seen;
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), id);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        out.append(text, last, static_cast<size_t>(it->position()) - last);
        auto found = seen.emplace(it->str(), "ID" + std::to_string(seen.size() + 1)).first;
        out += found->second;
        last = static_cast<size_t>(it->position() + it->length());
    }
    out.append(text, last, std::string::npos);
    return out;
}

// libxslt writes a number with at most 15 significant digits; XPath 1.0
// asks for as many as tell the double apart (10 * 1.2^4 is
// 20.735999999999997). Both sides are cut to 15 digits.
std::string round_numbers(const std::string& text) {
    static const std::regex number("[0-9]+\\.[0-9]{9,}");
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        out.append(text, last, static_cast<size_t>(it->position()) - last);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", std::strtod(it->str().c_str(), nullptr));
        out += buf;
        last = static_cast<size_t>(it->position() + it->length());
    }
    out.append(text, last, std::string::npos);
    return out;
}

// The HTML output method's encoding declaration: libxslt writes the
// http-equiv form, this library the <meta charset> form of HTML5.
std::string same_meta(const std::string& text) {
    static const std::regex meta("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=([^\"]*)\">");
    return std::regex_replace(text, meta, "<meta charset=\"$1\">");
}

// libxml2's XHTML writer adds lang="x" beside every xml:lang="x" (an XHTML
// 1.0 compatibility guideline); the xml output method writes the attributes
// the tree has.
std::string drop_added_lang(const std::string& text) {
    static const std::regex lang(" lang=\"([^\"]*)\"( [^>]*)?( xml:lang=\"\\1\")");
    return std::regex_replace(text, lang, "$2$3");
}

// Canonical XML of an output (exclusive, with comments), or the text itself
// when it is not XML.
std::string canonical(const std::string& text) {
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    if (!doc) return "NOT XML: " + text;
    char* c14n = quorvel_c14n_canonicalize_ex(doc, nullptr, QUORVEL_C14N_EXCLUSIVE, nullptr, 1);
    std::string out = c14n ? c14n : "NO C14N";
    quorvel_free_string(c14n);
    quorvel_document_free(doc);
    return out;
}

// How many times a text declares each binding ("prefix=URI", "=URI" for
// the default namespace).
std::map<std::string, int> declaration_counts(const std::string& text) {
    static const std::regex declaration(" xmlns(?::([^=\\s]+))?=\"([^\"]*)\"");
    std::map<std::string, int> counts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it)
        counts[(*it)[1].str() + "=" + (*it)[2].str()]++;
    return counts;
}

std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

class DocbookXsl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists(fs::path(kDocbook) / "html" / "docbook.xsl")) {
            skip_ = std::string(kDocbook) + " is absent: install Debian's docbook-xsl to run this test";
            return;
        }
        if (!have_tool("xsltproc") || !have_tool("xmllint")) {
            skip_ = "xsltproc or xmllint is missing: install Debian's xsltproc and libxml2-utils";
            return;
        }
        dir_ = fs::current_path() / "docbook-xsl-expanded";
        if (!expanded(kDocbook, dir_)) {
            skip_ = "xmllint --noent could not expand the DocBook stylesheets";
            return;
        }
        // This program's documents, wrappers and outputs.
        work_ = dir_ / ("run-" + std::to_string(::getpid()));
        fs::create_directories(work_);
        write_file(work_ / "article.xml", kArticle);
        write_file(work_ / "refentry.xml", kRefentry);
        write_file(work_ / "refentry-utf8.xml", kRefentryNonAscii);
        write_file(work_ / "man-wrapper.xsl", man_wrapper("../manpages/docbook.xsl"));
        write_file(work_ / "man-wrapper-xsltproc.xsl", man_wrapper(std::string(kDocbook) + "/manpages/docbook.xsl"));
        // The namespaced stylesheets (Debian's docbook-xsl-ns), when installed.
        if (fs::exists(fs::path(kDocbookNs) / "manpages" / "docbook.xsl")) {
            ns_dir_ = fs::current_path() / "docbook-xsl-ns-expanded";
            if (!expanded(kDocbookNs, ns_dir_)) {
                ns_dir_.clear();
            } else {
                ns_work_ = ns_dir_ / ("run-" + std::to_string(::getpid()));
                fs::create_directories(ns_work_);
                write_file(ns_work_ / "refentry5.xml", kRefentry5);
                write_file(ns_work_ / "man-wrapper.xsl", man_wrapper("../manpages/docbook.xsl"));
                write_file(ns_work_ / "man-wrapper-xsltproc.xsl",
                           man_wrapper(std::string(kDocbookNs) + "/manpages/docbook.xsl"));
            }
        }
    }

    // A copy of the parts of package used, in target, each module that
    // declares entities expanded: this library refuses external parameter
    // entities. It is made once in a folder of its own and moved into
    // place, so that test programs running at once never see half of it.
    // False when the entities could not be expanded.
    static bool expanded(const char* package, const fs::path& target) {
        if (fs::exists(target / "ready")) return true;
        fs::path made = target.string() + ".part-" + std::to_string(::getpid());
        fs::remove_all(made);
        fs::create_directories(made);
        for (const char* part : {"VERSION", "VERSION.xsl", "common", "html", "xhtml", "fo", "manpages", "lib",
                                 "highlighting"})
            if (fs::exists(fs::path(package) / part))
                fs::copy(fs::path(package) / part, made / part, fs::copy_options::recursive);
        std::string expand = std::string("cd ") + package +
                             " && for f in $(grep -l '<!ENTITY' common/*.xsl html/*.xsl xhtml/*.xsl fo/*.xsl "
                             "manpages/*.xsl lib/*.xsl); do xmllint --nonet --noent --dropdtd \"$f\" > \"" +
                             made.string() + "/$f\" || exit 1; done";
        if (std::system(expand.c_str()) != 0) {
            fs::remove_all(made);
            return false;
        }
        write_file(made / "ready", "");
        std::error_code taken;
        fs::rename(made, target, taken);
        if (taken) fs::remove_all(made);  // another program made it first
        return true;
    }

    static void TearDownTestSuite() {
        if (!work_.empty()) fs::remove_all(work_);
        if (!ns_work_.empty()) fs::remove_all(ns_work_);
    }

    void SetUp() override {
        if (!skip_.empty()) QUORVEL_SKIP_WITHOUT_PEER(skip_);
    }

    // xsltproc's output of stylesheet (a path) over the document (in work,
    // by default this program's folder).
    static std::string oracle(const std::string& stylesheet, const std::string& doc, const params& ps,
                              const fs::path& work = work_) {
        std::string command = "xsltproc --nonet";
        for (auto& [name, value] : ps) command += " --param " + name + " \"" + value + "\"";
        fs::path out = work / "oracle.out";
        command += " \"" + stylesheet + "\" \"" + (work / doc).string() + "\" > \"" + out.string() + "\" 2>/dev/null";
        if (std::system(command.c_str()) != 0) return "XSLTPROC FAILED";
        return read_file(out);
    }

    // This library's output of the expanded stylesheet (in dir) over the
    // document (in work).
    // xml: the output is XML, checked against the result tree.
    static std::string ours(const std::string& stylesheet, const std::string& doc, const params& ps,
                            const fs::path& dir = dir_, const fs::path& work = work_, bool xml = false) {
        quorvel_xslt* x = quorvel_xslt_parse_file((dir / stylesheet).string().c_str());
        if (!x) return std::string("COMPILE ERROR: ") + quorvel_last_error();
        int status = 0;
        quorvel_document* src = quorvel_parse_file((work / doc).string().c_str(), &status);
        std::vector<quorvel_xslt_param> list;
        for (auto& [name, value] : ps) list.push_back({name.c_str(), value.c_str()});
        char* text = src ? quorvel_xslt_apply_string_params(x, src, list.data(), list.size()) : nullptr;
        std::string out = text ? text : std::string("ERROR: ") + quorvel_last_error();
        quorvel_free_string(text);
        // A result written as XML must read back as the tree it was
        // written from, namespaces in scope included.
        if (text && xml) {
            quorvel_document* tree = quorvel_xslt_apply_params(x, src, list.data(), list.size());
            std::string problem = tree ? xslt_output_check::problem(out, tree) : "the result tree is not made";
            quorvel_document_free(tree);
            if (!problem.empty()) out = "OUTPUT CHECK: " + problem + "\n" + out;
        }
        quorvel_document_free(src);
        quorvel_xslt_free(x);
        return out;
    }

    static std::string skip_;
    static fs::path dir_;      // the expanded stylesheets, shared
    static fs::path work_;     // this program's own files
    static fs::path ns_dir_;   // the same for the namespaced stylesheets; empty without them
    static fs::path ns_work_;
};

std::string DocbookXsl::skip_;
fs::path DocbookXsl::dir_;
fs::path DocbookXsl::work_;
fs::path DocbookXsl::ns_dir_;
fs::path DocbookXsl::ns_work_;

TEST_F(DocbookXsl, Html) {
    auto norm = [](const std::string& s) { return trim_end(renumber_ids(same_meta(s))); };
    std::string expected = oracle(std::string(kDocbook) + "/html/docbook.xsl", "article.xml", {});
    std::string got = ours("html/docbook.xsl", "article.xml", {});
    EXPECT_NE(got.find("<td colspan=\"2\">spanning two</td>"), std::string::npos) << got;
    EXPECT_EQ(norm(got), norm(expected));
}

TEST_F(DocbookXsl, Xhtml) {
    auto norm = [](const std::string& s) { return renumber_ids(drop_added_lang(canonical(s))); };
    std::string expected = oracle(std::string(kDocbook) + "/xhtml/docbook.xsl", "article.xml", {});
    std::string got = ours("xhtml/docbook.xsl", "article.xml", {}, dir_, work_, true);
    EXPECT_NE(got.find("Table of Contents"), std::string::npos) << got;
    EXPECT_EQ(norm(got), norm(expected));
}

TEST_F(DocbookXsl, Fo) {
    auto norm = [](const std::string& s) { return round_numbers(renumber_ids(canonical(s))); };
    std::string expected = oracle(std::string(kDocbook) + "/fo/docbook.xsl", "article.xml", {});
    std::string got = ours("fo/docbook.xsl", "article.xml", {}, dir_, work_, true);
    EXPECT_EQ(norm(got), norm(expected));
    // Canonical XML leaves declarations out of the comparison. The
    // page sequence declares axf (its module does), and so do the modules
    // of the blocks made below it: written, the blocks repeat none. Both
    // processors declare each binding as often; rx sits higher here (a
    // literal result element has the namespaces of its module), lower in
    // xsltproc's output (libxslt gives it only the ones written on it).
    auto counts = declaration_counts(got);
    EXPECT_EQ(counts["axf=http://www.antennahouse.com/names/XSL/Extensions"], 1);
    EXPECT_EQ(counts, declaration_counts(expected));
}

TEST_F(DocbookXsl, Manpages) {
    // The character-map subsets need dyn:evaluate, which this library does
    // not provide: both processors run without them.
    const params ps = {{"man.charmap.use.subset", "0"}};
    std::string expected = oracle((work_ / "man-wrapper-xsltproc.xsl").string(), "refentry.xml", ps);
    std::string got = ours(work_.filename().string() + "/man-wrapper.xsl", "refentry.xml", ps);
    EXPECT_NE(got.find("\\fBquorvel\\fR [\\-v] {\\fIfile\\fR} [[\\-a] | [\\-b]]"), std::string::npos) << got;
    EXPECT_EQ(got, expected);
}

// Characters beyond ASCII go through the groff character map, which the
// stylesheet names with a result tree fragment resolved against its own
// module: none is written raw.
TEST_F(DocbookXsl, ManpagesWithCharactersBeyondAscii) {
    const params ps = {{"man.charmap.use.subset", "0"}};
    std::string expected = oracle((work_ / "man-wrapper-xsltproc.xsl").string(), "refentry-utf8.xml", ps);
    std::string got = ours(work_.filename().string() + "/man-wrapper.xsl", "refentry-utf8.xml", ps);
    EXPECT_NE(got.find("\\(co"), std::string::npos) << got;
    EXPECT_EQ(got, expected);
}

// A customization layer written as version 2.0 over the chunking
// stylesheets, which are version 1.0 modules, writing each chunk with
// xsl:result-document. Calls in the 1.0 modules keep the 1.0 rules (a
// parameter the called template does not declare is ignored, as
// simple.xlink's callers pass one), and every chunk is the one xsltproc
// writes with the stock chunker.
const char* const kChunkLayer = R"xsl(<xsl:stylesheet version="2.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:import href="../html/chunk.xsl"/>
<xsl:param name="chunk.quietly" select="1"/>
<xsl:template name="make-relative-filename">
  <xsl:param name="base.dir" select="'./'"/>
  <xsl:param name="base.name" select="''"/>
  <xsl:value-of select="concat($base.dir, $base.name)"/>
</xsl:template>
<xsl:template name="write.chunk">
  <xsl:param name="filename" select="''"/>
  <xsl:param name="quiet" select="0"/>
  <xsl:param name="method" select="'html'"/>
  <xsl:param name="encoding" select="'UTF-8'"/>
  <xsl:param name="indent" select="'no'"/>
  <xsl:param name="omit-xml-declaration" select="'no'"/>
  <xsl:param name="standalone" select="'no'"/>
  <xsl:param name="doctype-public" select="''"/>
  <xsl:param name="doctype-system" select="''"/>
  <xsl:param name="media-type" select="''"/>
  <xsl:param name="cdata-section-elements" select="''"/>
  <xsl:param name="content"/>
  <xsl:result-document href="{$filename}" method="html" encoding="UTF-8">
    <xsl:copy-of select="$content"/>
  </xsl:result-document>
</xsl:template>
</xsl:stylesheet>
)xsl";

TEST_F(DocbookXsl, HtmlChunksThroughAVersion2CustomizationLayer) {
    const fs::path theirs = work_ / "chunks-xsltproc", mine = work_ / "chunks";
    fs::remove_all(theirs);
    fs::remove_all(mine);
    fs::create_directories(theirs);
    fs::create_directories(mine);
    const std::string command = "xsltproc --nonet --stringparam chunk.quietly 1 --stringparam chunker.output.encoding "
                                "UTF-8 --stringparam base.dir \"" + theirs.string() + "/\" \"" + kDocbook +
                                "/html/chunk.xsl\" \"" + (work_ / "article.xml").string() + "\" >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    write_file(work_ / "chunk-layer.xsl", kChunkLayer);
    quorvel_xslt* x = quorvel_xslt_parse_file((work_ / "chunk-layer.xsl").string().c_str());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    ASSERT_EQ(quorvel_xslt_set_output_base(x, mine.string().c_str()), QUORVEL_OK);
    int status = 0;
    quorvel_document* src = quorvel_parse_file((work_ / "article.xml").string().c_str(), &status);
    ASSERT_NE(src, nullptr);
    char* text = quorvel_xslt_apply_string(x, src);
    EXPECT_NE(text, nullptr) << quorvel_last_error();
    quorvel_free_string(text);
    quorvel_document_free(src);
    quorvel_xslt_free(x);
    auto norm = [](const std::string& s) { return trim_end(renumber_ids(same_meta(s))); };
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(theirs)) names.push_back(entry.path().filename().string());
    EXPECT_GE(names.size(), 5u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(mine / name));
        EXPECT_EQ(norm(read_file(mine / name)), norm(read_file(theirs / name)));
    }
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(mine)) written += entry.is_regular_file();
    EXPECT_EQ(written, names.size());
}

// A DocBook 5 page through the namespaced stylesheets, imported by a
// customization layer that does not declare the DocBook prefix: the
// stock modules' strip-space names use their own "d" prefix.
TEST_F(DocbookXsl, Docbook5ManpagesThroughACustomizationLayer) {
    if (ns_dir_.empty()) QUORVEL_SKIP_WITHOUT_PEER(kDocbookNs << " is absent: install Debian's docbook-xsl-ns to run this test");
    const params ps = {{"man.charmap.use.subset", "0"}};
    std::string expected =
        oracle((ns_work_ / "man-wrapper-xsltproc.xsl").string(), "refentry5.xml", ps, ns_work_);
    std::string got =
        ours(ns_work_.filename().string() + "/man-wrapper.xsl", "refentry5.xml", ps, ns_dir_, ns_work_);
    EXPECT_NE(got.find("\\fBquorvel\\fR"), std::string::npos) << got;
    EXPECT_EQ(got.find("\n .sp"), std::string::npos) << got;
    EXPECT_EQ(got, expected);
}

}  // namespace
