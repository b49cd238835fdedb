// yelp-xsl's Mallard to HTML stylesheets (Debian's yelp-xsl) run by this
// library and by xsltproc over GNOME's help pages (Debian's gnome-user-docs):
// the outputs must be the same. The sample holds every page with a table
// (yelp-xsl lays tables out with str:split and steps from its tokens to
// their siblings) and a few of the rest, every 24th, so it stays small.
// Both processors run mal2html through a wrapper: mal2html writes each page
// with exsl:document, and fills the placeholders of its CSS and JavaScript
// templates with dyn:evaluate, extensions this library does not provide;
// the wrapper writes the page to the principal output instead, and leaves
// the placeholders as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/file_text.h"
#include "support/peers.h"

namespace fs = std::filesystem;

namespace {

const char* const kMal2html = "/usr/share/yelp-xsl/xslt/mallard/html/mal2html.xsl";
const char* const kHelp = "/usr/share/help/C";

// The most pages compared besides those with a table, and the step
// between them.
constexpr size_t kOtherPages = 16;
constexpr size_t kOtherStep = 24;

std::string wrapper() {
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                       "<xsl:import href='") +
           kMal2html +
           "'/>"
           "<xsl:template name='html.output'><xsl:param name='node' select='.'/>"
           "<xsl:call-template name='html.page'><xsl:with-param name='node' select='$node'/></xsl:call-template>"
           "</xsl:template>"
           "<xsl:template name='tmpl.text'><xsl:param name='text' select=\"''\"/><xsl:value-of select='$text'/>"
           "</xsl:template></xsl:stylesheet>";
}

bool have_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The HTML output method's encoding declaration: libxslt writes the
// http-equiv form, this library the <meta charset> form of HTML5.
std::string same_meta(const std::string& text) {
    static const std::regex meta("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=([^\"]*)\">");
    return std::regex_replace(text, meta, "<meta charset=\"$1\">");
}

std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

TEST(MallardYelpXsl, HelpPagesAsXsltproc) {
    if (!fs::exists(kMal2html)) QUORVEL_SKIP_WITHOUT_PEER(kMal2html << " is absent: install Debian's yelp-xsl");
    if (!have_tool("xsltproc")) QUORVEL_SKIP_WITHOUT_PEER("xsltproc is missing: install Debian's xsltproc");
    std::vector<fs::path> all;
    if (fs::is_directory(kHelp))
        for (const auto& guide : fs::directory_iterator(kHelp))
            if (guide.is_directory())
                for (const auto& page : fs::directory_iterator(guide.path()))
                    if (page.path().extension() == ".page") all.push_back(page.path());
    if (all.empty()) QUORVEL_SKIP_WITHOUT_PEER(kHelp << " holds no Mallard pages: install Debian's gnome-user-docs");
    std::sort(all.begin(), all.end());
    std::vector<fs::path> pages;
    size_t tables = 0, others = 0;
    for (size_t i = 0; i < all.size(); i++) {
        bool table = test_support::read_file(all[i]).find("<table") != std::string::npos;
        if (table) tables++;
        else if (i % kOtherStep || ++others > kOtherPages) continue;
        pages.push_back(all[i]);
    }
    ASSERT_GT(tables, 0u) << "no help page holds a table";

    const fs::path work = fs::current_path() / ("mallard-run-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "xsltproc");
    test_support::write_file(work / "wrapper.xsl", wrapper());
    // xsltproc over every page in one command.
    std::string command = "cd \"" + work.string() + "\" && for f in";
    for (const fs::path& p : pages) command += " \"" + p.string() + "\"";
    command += "; do n=$(basename \"$(dirname \"$f\")\")-$(basename \"$f\" .page); "
               "xsltproc --nonet wrapper.xsl \"$f\" > \"xsltproc/$n.html\" 2>/dev/null || exit 1; done";
    ASSERT_EQ(std::system(command.c_str()), 0) << "xsltproc failed";

    quorvel_xslt* x = quorvel_xslt_parse_file((work / "wrapper.xsl").string().c_str());
    ASSERT_NE(x, nullptr) << quorvel_last_error();
    auto norm = [](const std::string& s) { return trim_end(same_meta(s)); };
    size_t with_table_same = 0;
    for (const fs::path& page : pages) {
        const std::string name = page.parent_path().filename().string() + "-" + page.stem().string();
        SCOPED_TRACE(name);
        int status = 0;
        quorvel_document* src = quorvel_parse_file(page.string().c_str(), &status);
        ASSERT_NE(src, nullptr) << quorvel_last_error();
        char* text = quorvel_xslt_apply_string(x, src);
        std::string got = text ? text : std::string("ERROR: ") + quorvel_last_error();
        quorvel_free_string(text);
        quorvel_document_free(src);
        const std::string expected = test_support::read_file(work / "xsltproc" / (name + ".html"));
        EXPECT_EQ(norm(got), norm(expected));
        if (norm(got) == norm(expected) && got.find("<table") != std::string::npos) with_table_same++;
    }
    quorvel_xslt_free(x);
    // The pages with a table are laid out as tables by both.
    EXPECT_GE(with_table_same, tables);
    fs::remove_all(work);
}

}  // namespace
