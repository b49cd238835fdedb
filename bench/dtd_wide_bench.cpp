// DTD validation of elements whose content model is wide (a choice of 50,
// 200 or 800 element types, alone, in a sequence, or mixed with text) beside
// libxml2's xmlValidateDocument on the same document with its internal
// subset. Both verdicts must be "valid" before anything is timed.
// Warm: the document parsed once, validation alone timed. Whole process:
// a fresh process that reads the file, parses and validates it (this
// program started again with "child"), timed from spawn to exit.
// Run: ./build/bench/quorvel_dtd_wide_bench [rounds] [children]
#include <libxml/parser.h>
#include <libxml/valid.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quorvel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The shapes: a repeated choice; a sequence of two such groups, each half
// as wide, between required and optional names, inside a repeated group;
// and mixed content.
enum shape { kChoice, kSequence, kMixed };
const char* const kShapeNames[] = {"choice (e1|..|eW)*", "sequence (h,(a..)+,(b..)*,t?)+", "mixed (#PCDATA|e1|..|eW)*"};

std::string alternatives(const char* prefix, int from, int to) {
    std::string s;
    for (int i = from; i < to; i++) s += (i > from ? "|" : "") + std::string(prefix) + std::to_string(i);
    return s;
}

std::string document(shape kind, int width, int children) {
    std::string subset, body;
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    switch (kind) {
        case kChoice:
            subset = "<!ELEMENT root (" + alternatives("e", 0, width) + ")*>\n";
            for (int i = 0; i < children; i++) body += "<e" + std::to_string(next(width)) + "/>";
            break;
        case kSequence: {
            int half = width / 2;
            subset = "<!ELEMENT root (h, (" + alternatives("a", 0, half) + ")+, (" + alternatives("b", 0, half) +
                     ")*, t?)+>\n<!ELEMENT h EMPTY>\n<!ELEMENT t EMPTY>\n";
            for (int i = 0; i < children;) {
                body += "<h/>";
                int as = 1 + next(6), bs = next(6);
                for (int k = 0; k < as; k++) body += "<a" + std::to_string(next(half)) + "/>";
                for (int k = 0; k < bs; k++) body += "<b" + std::to_string(next(half)) + "/>";
                if (next(2)) body += "<t/>";
                i += 2 + as + bs;
            }
            break;
        }
        case kMixed:
            subset = "<!ELEMENT root (#PCDATA|" + alternatives("e", 0, width) + ")*>\n";
            for (int i = 0; i < children; i++) body += "<e" + std::to_string(next(width)) + "/>text ";
            break;
    }
    const char* prefix = kind == kSequence ? "ab" : "e";
    for (const char* p = prefix; *p; p++)
        for (int i = 0; i < width; i++) subset += "<!ELEMENT " + std::string(1, *p) + std::to_string(i) + " EMPTY>\n";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE root [\n" + subset + "]>\n<root>" + body + "</root>\n";
}

// The child process's work: 0 when the document is valid.
int child(const char* library, const char* path) {
    if (std::strcmp(library, "quorvel") == 0) {
        int status = 0;
        quorvel_document* d = quorvel_parse_file(path, &status);
        if (!d) return 2;
        int r = quorvel_dtd_validate(d, quorvel_document_get_dtd(d), nullptr);
        quorvel_document_free(d);
        return r == 1 ? 0 : 1;
    }
    xmlDoc* d = xmlReadFile(path, nullptr, XML_PARSE_NONET);
    if (!d) return 2;
    xmlValidCtxt* ctxt = xmlNewValidCtxt();
    int r = xmlValidateDocument(ctxt, d);
    xmlFreeValidCtxt(ctxt);
    xmlFreeDoc(d);
    return r == 1 ? 0 : 1;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Seconds from spawning this program as a child on path to its exit; a
// negative figure when the child failed.
double whole_process(const char* self, const char* library, const std::string& path) {
    const char* args[] = {self, "child", library, path.c_str(), nullptr};
    auto t = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, const_cast<char* const*>(args), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double s = seconds_since(t);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void silent(void*, const char*, ...) {}

bool measure(const char* self, shape kind, int width, int children, int rounds, const fs::path& dir) {
    std::string text = document(kind, width, children);
    std::string path = (dir / ("doc" + std::to_string(kind) + "-" + std::to_string(width) + ".xml")).string();
    std::ofstream(path, std::ios::binary) << text;

    quorvel_document* q = quorvel_parse_string(text.data(), text.size(), nullptr);
    xmlDoc* x = xmlReadMemory(text.data(), static_cast<int>(text.size()), "doc.xml", nullptr, XML_PARSE_NONET);
    xmlValidCtxt* ctxt = xmlNewValidCtxt();
    ctxt->error = silent;
    ctxt->warning = silent;
    quorvel_dtd_error error{};
    int ours = q ? quorvel_dtd_validate(q, quorvel_document_get_dtd(q), &error) : -9;
    int theirs = x ? xmlValidateDocument(ctxt, x) : -9;
    if (ours != 1 || theirs != 1) {
        std::fprintf(stderr, "%s width %d: quorvel %d (%s), libxml2 %d\n", kShapeNames[kind], width, ours,
                     error.message ? error.message : "", theirs);
        quorvel_dtd_error_free(&error);
        return false;
    }
    std::vector<double> qw, xw, qp, xp;
    for (int r = 0; r < rounds; r++) {
        auto t = std::chrono::steady_clock::now();
        quorvel_dtd_validate(q, quorvel_document_get_dtd(q), nullptr);
        qw.push_back(seconds_since(t));
        t = std::chrono::steady_clock::now();
        xmlValidateDocument(ctxt, x);
        xw.push_back(seconds_since(t));
        qp.push_back(whole_process(self, "quorvel", path));
        xp.push_back(whole_process(self, "libxml2", path));
    }
    xmlFreeValidCtxt(ctxt);
    xmlFreeDoc(x);
    quorvel_document_free(q);
    double a = median(qw), b = median(xw), c = median(qp), d = median(xp);
    if (c < 0 || d < 0) {
        std::fprintf(stderr, "a child process failed\n");
        return false;
    }
    std::printf("%-32s W=%4d  warm: quorvel %8.3f ms  libxml2 %8.3f ms  ratio %5.2f | process: quorvel %7.2f ms  "
                "libxml2 %7.2f ms  ratio %5.2f\n",
                kShapeNames[kind], width, a * 1e3, b * 1e3, b / a, c * 1e3, d * 1e3, d / c);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "child") == 0) return child(argv[2], argv[3]);
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    int children = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4000;
    fs::path dir = fs::temp_directory_path() / ("quorvel-dtd-wide-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%d children, median of %d rounds; ratio = libxml2 time / quorvel time\n", children, rounds);
    bool ok = true;
    for (shape kind : {kChoice, kSequence, kMixed})
        for (int width : {50, 200, 800})
            if (ok) ok = measure(argv[0], kind, width, children, rounds, dir);
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
