// DocBook XSL (Debian's docbook-xsl) beside libxslt: the html and fo
// stylesheets on generated DocBook 4.5 articles of three sizes. This
// library reads no external entities, so the stylesheet modules are first
// written with their entities expanded and their DTDs dropped (through
// libxml2) into a folder under /tmp; both libraries then read those copies.
// Each library runs in a child process of its own per stylesheet and size,
// so its peak resident size is its own: the figure is the child's maximum
// resident size (the parsed stylesheet and article included). The time is
// the median of the rounds of one transform with serialization to text
// (compiling the stylesheet and parsing the article are not timed), in CPU
// seconds of the process: on a busy machine wall time says more about the
// neighbours than about the libraries.
// Skipped with a message when docbook-xsl is not installed.
// Run: ./build/bench/quorvel_docbook_bench [rounds] [sizes in KB, e.g. 200,750,3000]
//      ./build/bench/quorvel_docbook_bench --write KB file   (the article alone)
//      ./build/bench/quorvel_docbook_bench --run quorvel|libxslt html|fo file [rounds]
#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "docbook_article.h"
#include "quorvel.h"

namespace {

const char kDocbookDir[] = "/usr/share/xml/docbook/stylesheet/docbook-xsl";

std::string g_expanded_dir;

bool make_dirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); i++) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Removes "dir/../" pairs so that one module is written once.
std::string normalize(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out;
}

// Writes relative (a module below kDocbookDir) with its entities expanded
// and its DTD dropped, then every module it includes or imports.
bool expand_module(const std::string& relative, std::set<std::string>& done) {
    if (!done.insert(relative).second) return true;
    std::string from = std::string(kDocbookDir) + relative;
    std::string to = g_expanded_dir + relative;
    xmlDoc* doc = xmlReadFile(from.c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!doc) return false;
    if (xmlDtd* dtd = xmlGetIntSubset(doc)) {
        xmlUnlinkNode(reinterpret_cast<xmlNode*>(dtd));
        xmlFreeDtd(dtd);
    }
    std::vector<std::string> hrefs;
    for (xmlNode* n = xmlDocGetRootElement(doc) ? xmlDocGetRootElement(doc)->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const char* name = reinterpret_cast<const char*>(n->name);
        if (std::strcmp(name, "include") && std::strcmp(name, "import")) continue;
        if (xmlChar* href = xmlGetProp(n, BAD_CAST "href")) {
            hrefs.emplace_back(reinterpret_cast<char*>(href));
            xmlFree(href);
        }
    }
    bool ok = make_dirs(folder_of(to)) && xmlSaveFile(to.c_str(), doc) >= 0;
    xmlFreeDoc(doc);
    for (const std::string& href : hrefs) {
        if (!ok) break;
        ok = expand_module(normalize(folder_of(relative) + "/" + href), done);
    }
    return ok;
}

// The expanded copies of html/docbook.xsl and fo/docbook.xsl; false when
// docbook-xsl is absent or a module cannot be written.
bool prepare_stylesheets() {
    struct stat st;
    std::string html = std::string(kDocbookDir) + "/html/docbook.xsl";
    if (stat(html.c_str(), &st) != 0) return false;
    g_expanded_dir = "/tmp/quorvel-docbook-xsl-" + std::to_string(getpid());
    std::set<std::string> done;
    // The localization files are read by document() at run time.
    bool ok = expand_module("/html/docbook.xsl", done) && expand_module("/fo/docbook.xsl", done);
    if (ok) {
        std::string cmd = "cp -r " + std::string(kDocbookDir) + "/common/*.xml " + g_expanded_dir + "/common/ 2>/dev/null";
        ok = std::system(cmd.c_str()) == 0;
    }
    return ok;
}

void remove_stylesheets() {
    if (g_expanded_dir.empty()) return;
    std::string cmd = "rm -rf " + g_expanded_dir;
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", g_expanded_dir.c_str());
}

std::string stylesheet_path(const std::string& which) { return g_expanded_dir + "/" + which + "/docbook.xsl"; }

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Median seconds of rounds transforms, and the output size; -1 on failure.
double run_quorvel(const std::string& xsl, const std::string& article, int rounds, size_t* out_size) {
    quorvel_xslt* sheet = quorvel_xslt_parse_file(xsl.c_str());
    if (!sheet) {
        std::fprintf(stderr, "quorvel: %s\n", quorvel_last_error());
        return -1;
    }
    quorvel_document* doc = quorvel_parse_string(article.data(), article.size(), nullptr);
    std::vector<double> times;
    for (int i = 0; i < rounds && doc; i++) {
        double start = cpu_seconds();
        char* out = quorvel_xslt_apply_string(sheet, doc);
        times.push_back(cpu_seconds() - start);
        if (!out) {
            std::fprintf(stderr, "quorvel: %s\n", quorvel_last_error());
            times.clear();
            break;
        }
        *out_size = std::strlen(out);
        quorvel_free_string(out);
    }
    quorvel_document_free(doc);
    quorvel_xslt_free(sheet);
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double run_libxslt(const std::string& xsl, const std::string& article, int rounds, size_t* out_size) {
    exsltRegisterAll();
    xsltStylesheet* sheet = xsltParseStylesheetFile(BAD_CAST xsl.c_str());
    if (!sheet) return -1;
    xmlDoc* doc = xmlReadMemory(article.data(), static_cast<int>(article.size()), nullptr, nullptr, 0);
    std::vector<double> times;
    for (int i = 0; i < rounds && doc; i++) {
        double start = cpu_seconds();
        xmlDoc* result = xsltApplyStylesheet(sheet, doc, nullptr);
        xmlChar* text = nullptr;
        int length = 0;
        if (result) xsltSaveResultToString(&text, &length, result, sheet);
        times.push_back(cpu_seconds() - start);
        *out_size = static_cast<size_t>(length);
        xmlFree(text);
        if (!result) {
            times.clear();
            break;
        }
        xmlFreeDoc(result);
    }
    xmlFreeDoc(doc);
    xsltFreeStylesheet(sheet);
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct figures {
    double seconds = -1;
    double peak_mb = 0;
    size_t out_size = 0;
};

// One library in a child process: its median time, output size and peak
// resident size.
figures measure(bool quorvel, const std::string& which, const std::string& article, int rounds) {
    figures f;
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return f;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fd[0]);
        figures c;
        std::string xsl = stylesheet_path(which);
        c.seconds = quorvel ? run_quorvel(xsl, article, rounds, &c.out_size)
                            : run_libxslt(xsl, article, rounds, &c.out_size);
        ssize_t written = write(pipe_fd[1], &c, sizeof c);
        _exit(written == sizeof c ? 0 : 1);
    }
    close(pipe_fd[1]);
    if (pid < 0) {
        close(pipe_fd[0]);
        return f;
    }
    figures c;
    if (read(pipe_fd[0], &c, sizeof c) == sizeof c) f = c;
    close(pipe_fd[0]);
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) == pid) f.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return f;
}

std::vector<size_t> parse_sizes(const char* text) {
    std::vector<size_t> sizes;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p) break;
        if (v) sizes.push_back(v);
        p = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && !std::strcmp(argv[1], "--write")) {
        std::string article = bench_docbook::make_article(std::strtoul(argv[2], nullptr, 10) * 1000);
        FILE* f = std::fopen(argv[3], "wb");
        if (!f || std::fwrite(article.data(), 1, article.size(), f) != article.size()) return 1;
        return std::fclose(f) == 0 ? 0 : 1;
    }
    if (!prepare_stylesheets()) {
        std::printf("docbook-xsl is not installed (%s): skipped\n", kDocbookDir);
        remove_stylesheets();
        return 0;
    }
    int status = 0;
    if (argc >= 5 && !std::strcmp(argv[1], "--run")) {
        // One library, one stylesheet, one file in this process: for profiling.
        FILE* f = std::fopen(argv[4], "rb");
        std::string article;
        if (f) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) article.append(buffer, n);
            std::fclose(f);
        }
        int rounds = argc >= 6 ? std::atoi(argv[5]) : 1;
        size_t out_size = 0;
        bool quorvel = !std::strcmp(argv[2], "quorvel");
        double s = quorvel ? run_quorvel(stylesheet_path(argv[3]), article, rounds, &out_size)
                           : run_libxslt(stylesheet_path(argv[3]), article, rounds, &out_size);
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s %s: %.3f s, output %zu bytes, peak %.1f MB\n", argv[2], argv[3], s, out_size,
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
        status = s < 0 ? 1 : 0;
    } else {
        int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
        std::vector<size_t> sizes = parse_sizes(argc > 2 ? argv[2] : "200,750,3000");
        std::printf("%-6s %9s | %10s %9s | %10s %9s | %6s %6s\n", "sheet", "article", "libxslt s", "peak MB",
                    "quorvel s", "peak MB", "speed", "memory");
        for (const char* which : {"html", "fo"}) {
            for (size_t kb : sizes) {
                std::string article = bench_docbook::make_article(kb * 1000);
                figures peer = measure(false, which, article, rounds);
                figures ours = measure(true, which, article, rounds);
                if (ours.seconds < 0 || peer.seconds < 0) status = 1;
                std::printf("%-6s %6zu KB | %10.3f %9.1f | %10.3f %9.1f | %5.2fx %5.2fx\n", which,
                            article.size() / 1000, peer.seconds, peer.peak_mb, ours.seconds, ours.peak_mb,
                            ours.seconds > 0 ? peer.seconds / ours.seconds : 0.0,
                            peer.peak_mb > 0 ? ours.peak_mb / peer.peak_mb : 0.0);
                std::fflush(stdout);
            }
        }
        std::printf("speed: libxslt time / quorvel time (above 1: quorvel faster); memory: quorvel peak / libxslt peak\n");
    }
    remove_stylesheets();
    return status;
}
