// SVG 1.1 and XHTML 1.1, the W3C's modular DTDs (Debian w3c-sgml-lib),
// read through the module loader, against documents of our own and
// invalid edits of them, and the SVG 1.1 files installed on the machine:
// the verdicts equal those of xmllint --dtdvalid (libxml2-utils, a test
// oracle). Both DTDs declare the namespace declarations #FIXED through
// parameter entities inside entity values ("xmlns:%XLINK.prefix;",
// "#FIXED '%SVG.xmlns;'"), so a document that writes its xmlns is valid
// only when such a reference brings no spaces into the literal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/sanitizers.h"

namespace {

constexpr char kW3cDir[] = "/usr/share/xml/w3c-sgml-lib/schema/dtd/";
const std::string kSvgDtd = std::string(kW3cDir) + "REC-SVG11-20110816/svg11.dtd";
const std::string kXhtmlDtd = std::string(kW3cDir) + "REC-xhtml11-20101123/xhtml11.dtd";

struct doc_deleter {
    void operator()(quorvel_document* d) const { quorvel_document_free(d); }
};
using doc_ptr = std::unique_ptr<quorvel_document, doc_deleter>;

using test_support::read_file;

// Modules by the last part of their system identifier (the XHTML DTD names
// its modules by their web addresses): from the DTD's own folder or the
// XHTML modularization's.
struct module_loader {
    std::string folder;
    int calls = 0;
};

char* load_module(void* user, const char* system_id, size_t* length) {
    auto* loader = static_cast<module_loader*>(user);
    loader->calls++;
    const char* slash = std::strrchr(system_id, '/');
    const std::string base = slash ? slash + 1 : system_id;
    for (const std::string& folder :
         {loader->folder, std::string(kW3cDir) + "REC-xhtml-modularization-20100729/"}) {
        const std::string path = folder + base;
        if (!std::filesystem::is_regular_file(path)) continue;
        const std::string text = read_file(path);
        *length = text.size();
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.data(), text.size());
        return copy;
    }
    return nullptr;
}

// Ours: the document, then the DTD through the loader.
int quorvel_verdict(const std::string& text, const std::string& dtd_path, std::string* message) {
    int status = 0;
    doc_ptr doc(quorvel_parse_string(text.data(), text.size(), &status));
    EXPECT_EQ(status, 0) << quorvel_last_error();
    if (!doc) return -9;
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc.get());
    if (!dtd) return -8;
    module_loader loader{std::filesystem::path(dtd_path).parent_path().string() + "/"};
    quorvel_dtd_set_pe_loader(dtd, load_module, &loader);
    const std::string dtd_text = read_file(dtd_path);
    EXPECT_EQ(quorvel_dtd_parse_external_subset(dtd, dtd_text.data(), dtd_text.size()), 1) << quorvel_last_error();
    EXPECT_GT(loader.calls, 10);
    quorvel_dtd_error error{};
    int r = quorvel_dtd_validate(doc.get(), dtd, &error);
    *message = error.message ? error.message : "";
    quorvel_dtd_error_free(&error);
    return r;
}

// xmllint's, against the installed DTD (nothing is fetched), with the
// internal entities expanded as the library expands them (without
// --noent, xmllint reads xmlns="&ns_svg;" as the URI "&ns_svg;"); -1 when
// it is missing or under a sanitizer (which checks the library's side only).
int xmllint_verdict(const std::string& text, const std::string& dtd_path) {
    if (!std::filesystem::exists("/usr/bin/xmllint")) {
        if (quorvel_test::in_ci()) ADD_FAILURE() << "CI=true and xmllint (libxml2-utils) is missing";
        return -1;
    }
    if (sanitizers::any()) return -1;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quorvel-w3c-" + std::to_string(::getpid()) + ".xml")).string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    const std::string command =
        "/usr/bin/xmllint --noent --nonet --noout --dtdvalid '" + dtd_path + "' '" + path + "' >/dev/null 2>&1";
    int rc = std::system(command.c_str());
    std::filesystem::remove(path);
    return rc == 0 ? 1 : 0;
}

const char kSvgHead[] =
    "<?xml version='1.0'?>\n<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
    "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>\n";
const char kXhtmlHead[] =
    "<?xml version='1.0'?>\n<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.1//EN' "
    "'http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd'>\n";

struct w3c_case {
    const char* name;
    const std::string* dtd;
    std::string text;
    int verdict;  // xmllint's
};

std::string edit(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::vector<w3c_case> cases() {
    const std::string svg = std::string(kSvgHead) +
                            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                            "version='1.1' width='10' height='10'><title>t</title>"
                            "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient></defs>"
                            "<rect x='1' y='1' width='5' height='5' fill='url(#g)'/><use xlink:href='#r'/>"
                            "<text x='1' y='2'>hi <tspan>there</tspan></text>"
                            "<g id='r'><circle cx='2' cy='2' r='1'/><path d='M0 0L1 1'/></g></svg>";
    const std::string xhtml = std::string(kXhtmlHead) +
                              "<html xmlns='http://www.w3.org/1999/xhtml' xml:lang='en'><head><title>T</title>"
                              "<meta name='a' content='b'/></head><body><h1 id='top'>H</h1>"
                              "<p>Hi <a href='#top'>l</a> <em>e</em><br/></p><ul><li>i</li></ul>"
                              "<table summary='s'><tr><td>1</td></tr></table></body></html>";
    return {
        {"svg", &kSvgDtd, svg, 1},
        {"svg without xmlns written", &kSvgDtd, edit(svg, " xmlns='http://www.w3.org/2000/svg'", ""), 1},
        {"svg: namespaces through the internal subset", &kSvgDtd,
         edit(edit(edit(svg, "'http://www.w3.org/2000/svg'", "'&ns_svg;'"), "'http://www.w3.org/1999/xlink'", "'&ns_xlink;'"),
              "svg11.dtd'>", "svg11.dtd' [<!ENTITY ns_svg 'http://www.w3.org/2000/svg'>"
                             "<!ENTITY ns_xlink 'http://www.w3.org/1999/xlink'>]>"),
         1},
        {"svg: another namespace", &kSvgDtd, edit(svg, "http://www.w3.org/2000/svg", "http://example.org/svg"), 0},
        {"svg: xlink spaced", &kSvgDtd, edit(svg, "'http://www.w3.org/1999/xlink'", "' http://www.w3.org/1999/xlink '"),
         0},
        {"svg: xlink under another prefix", &kSvgDtd,
         edit(edit(svg, "xmlns:xlink", "xmlns:xl"), "xlink:href", "xl:href"), 0},
        {"svg: undeclared element", &kSvgDtd, edit(svg, "<title>t</title>", "<title>t</title><blob/>"), 0},
        {"svg: undeclared attribute", &kSvgDtd, edit(svg, "<circle ", "<circle colour='red' "), 0},
        {"xhtml", &kXhtmlDtd, xhtml, 1},
        {"xhtml: another namespace", &kXhtmlDtd, edit(xhtml, "http://www.w3.org/1999/xhtml", "http://example.org/x"),
         0},
        {"xhtml: undeclared element", &kXhtmlDtd, edit(xhtml, "<em>e</em>", "<blink>e</blink>"), 0},
        {"xhtml: list item outside a list", &kXhtmlDtd, edit(xhtml, "<br/></p>", "<br/></p><li>x</li>"), 0},
    };
}

TEST(W3cModularDtd, VerdictsOfXmllint) {
    if (!std::filesystem::exists(kSvgDtd) || !std::filesystem::exists(kXhtmlDtd))
        QUORVEL_SKIP_WITHOUT_PEER("w3c-sgml-lib is not installed: " << kSvgDtd);
    for (const w3c_case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(quorvel_verdict(c.text, *c.dtd, &message), c.verdict) << message;
        int theirs = xmllint_verdict(c.text, *c.dtd);
        if (theirs >= 0) {
            EXPECT_EQ(theirs, c.verdict);
        }
    }
}

// The SVG 1.1 files installed on the machine (those the packages here
// bring), each judged as xmllint judges it.
TEST(W3cModularDtd, InstalledSvgFiles) {
    if (!std::filesystem::exists(kSvgDtd)) QUORVEL_SKIP_WITHOUT_PEER("w3c-sgml-lib is not installed: " << kSvgDtd);
    if (!std::filesystem::exists("/usr/bin/xmllint") || sanitizers::any()) {
        if (quorvel_test::in_ci() && !sanitizers::any()) ADD_FAILURE() << "CI=true and xmllint is missing";
        GTEST_SKIP() << "xmllint is not run here";
    }
    int files = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/share", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".svg") continue;
        const std::string text = read_file(it->path().string());
        if (text.find("-//W3C//DTD SVG 1.1//EN") == std::string::npos || text.size() > (1u << 20)) continue;
        SCOPED_TRACE(it->path().string());
        files++;
        std::string message;
        EXPECT_EQ(quorvel_verdict(text, kSvgDtd, &message), xmllint_verdict(text, kSvgDtd)) << message;
    }
    RecordProperty("files", files);
}

}  // namespace
