// Entity-heavy documents parsed as a program parses one: a fresh process
// per parse, glibc's malloc as it comes, the document read from a file or
// already in memory. Beside it, the same process parsing it again and again
// (the figure BM_entity_heavy gives, where every parse after the first finds
// its memory mapped and warm).
//
// Two documents at several sizes:
// - markup: bench::entity_heavy_input, internal entities of text, of
//   character references, nested three deep and holding markup, twenty to
//   thirty references a paragraph;
// - text: entities of text only (nested, with character references),
//   predefined entities and character references in text and in an
//   attribute value of every paragraph.
//
// The peers: libxml2 with XML_PARSE_NOENT and expat (SAX, no tree) expand
// every entity as this library does. pugixml cannot: it decodes the
// predefined entities and character references and keeps every reference to
// a declared entity as written (with parse_default as with parse_full), so
// it builds one text where the others build the expansion, and for the
// markup document none of the elements the entities hold. Its figure is
// the same bytes, not the same work.
//
// Each figure is the median of the rounds' CPU time (user and system: the
// page faults a fresh process takes are part of its parse) from before the
// file is opened (file) or once it is in memory (memory) to the tree's
// completion. Every library's element count is checked first.
//
// Run: ./build/bench/quorvel_entity_bench [rounds] [paragraphs, e.g. 400,4000,36000]
#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "inputs.h"
#include "peer_counts.h"
#include "quorvel.h"

extern char** environ;

namespace {

constexpr const char* kChildFlag = "--quorvel-entity-child";
const char* const kLibraries[] = {"quorvel", "pugixml", "libxml2", "expat"};
const char* const kModes[] = {"file", "memory"};

std::string document(const std::string& kind, int paragraphs, long* elements, long* written) {
    if (kind == "markup") {
        const bench::entity_input& in = bench::entity_heavy_input(paragraphs, false);
        *elements = in.elements;
        *written = in.written_elements;
        return in.text;
    }
    const bench::entity_input& in = bench::entity_text_input(paragraphs);
    *elements = *written = in.elements;
    return in.text;
}

double cpu_ns() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}


using bench::read_file;
using bench_peers::count_libxml2;
using bench_peers::count_quorvel;
using bench_peers::count_pugi;
using bench_peers::expat_end;
using bench_peers::expat_start;
void expat_text(void*, const XML_Char*, int) {}

// One parse of path (mode "file") or of text (mode "memory"): the elements
// it built, -1 when it failed; *ns: the CPU time of the parse alone (the
// count and the free come after the clock stops).
long parse_once(const char* library, bool file, const char* path, const std::string& text, double* ns) {
    const double start = cpu_ns();
    if (std::strcmp(library, "quorvel") == 0) {
        int status = 0;
        quorvel_document* doc =
            file ? quorvel_parse_file(path, &status) : quorvel_parse_string(text.data(), text.size(), &status);
        *ns = cpu_ns() - start;
        long n = doc ? count_quorvel(doc) : -1;
        quorvel_document_free(doc);
        return n;
    }
    if (std::strcmp(library, "pugixml") == 0) {
        pugi::xml_document doc;
        pugi::xml_parse_result r = file ? doc.load_file(path) : doc.load_buffer(text.data(), text.size());
        *ns = cpu_ns() - start;
        return r ? count_pugi(doc) : -1;
    }
    if (std::strcmp(library, "libxml2") == 0) {
        xmlDoc* doc = file ? xmlReadFile(path, nullptr, XML_PARSE_NOENT)
                           : xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NOENT);
        *ns = cpu_ns() - start;
        long n = doc ? count_libxml2(xmlDocGetRootElement(doc)) : -1;
        xmlFreeDoc(doc);
        return n;
    }
    // expat reads no file itself: the file is read the way a program feeding it would.
    std::string read;
    const std::string& in = file ? (read = read_file(path)) : text;
    long n = 0;
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &n);
    XML_SetElementHandler(p, expat_start, expat_end);
    XML_SetCharacterDataHandler(p, expat_text);
    bool ok = XML_Parse(p, in.data(), static_cast<int>(in.size()), 1) == XML_STATUS_OK;
    *ns = cpu_ns() - start;
    XML_ParserFree(p);
    return ok ? n : -1;
}

// The child: the first parse's CPU nanoseconds and its element count, then
// the best of five more parses in the same process.
int child(const char* library, const char* mode, const char* path) {
    const bool file = std::strcmp(mode, "file") == 0;
    std::string text;
    if (!file) text = read_file(path);
    double first = 0;
    long elements = parse_once(library, file, path, text, &first);
    double warm = first;
    for (int i = 0; i < 5; i++) {
        double ns = 0;
        parse_once(library, file, path, text, &ns);
        warm = std::min(warm, ns);
    }
    std::printf("%ld %.0f %.0f\n", elements, first, warm);
    return elements < 0 ? 1 : 0;
}

bool run_child(const char* self, const char* library, const char* mode, const std::string& path, long* elements,
               double* first, double* warm) {
    const char* args[] = {self, kChildFlag, library, mode, path.c_str(), nullptr};
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid;
    int rc = posix_spawn(&pid, self, &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while (rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return std::sscanf(out.c_str(), "%ld %lf %lf", elements, first, warm) == 3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kChildFlag) == 0) return child(argv[2], argv[3], argv[4]);
    int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1) rounds = 1;
    std::vector<int> sizes;
    for (const char* p = argc > 2 ? argv[2] : "400,4000,36000"; *p;) {
        sizes.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (!comma) break;
        p = comma + 1;
    }
    char self[4096];
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 1;
    self[len] = '\0';

    std::printf("%-7s %6s %9s %-7s | %-14s %-14s %-14s %-14s (ms: fresh process / warm loop)\n", "doc", "paras",
                "bytes", "mode", "quorvel", "pugixml", "libxml2", "expat");
    int failures = 0;
    for (const char* kind : {"markup", "text"}) {
        for (int paragraphs : sizes) {
            long elements = 0, written = 0;
            std::string text = document(kind, paragraphs, &elements, &written);
            std::string path = "/tmp/quorvel_entity_bench_" + std::to_string(getpid()) + ".xml";
            if (FILE* f = std::fopen(path.c_str(), "wb")) {
                std::fwrite(text.data(), 1, text.size(), f);
                std::fclose(f);
            }
            for (const char* mode : kModes) {
                std::printf("%-7s %6d %9zu %-7s |", kind, paragraphs, text.size(), mode);
                double ours = 0;
                for (const char* library : kLibraries) {
                    std::vector<double> firsts, warms;
                    long expected = std::strcmp(library, "pugixml") == 0 ? written : elements;
                    bool ok = true;
                    for (int r = 0; r < rounds && ok; r++) {
                        long counted = 0;
                        double first = 0, warm = 0;
                        ok = run_child(self, library, mode, path, &counted, &first, &warm) && counted == expected;
                        firsts.push_back(first / 1e6);
                        warms.push_back(warm / 1e6);
                    }
                    if (!ok) {
                        std::printf(" %-14s", "differs");
                        failures++;
                        continue;
                    }
                    double f = median(firsts), w = median(warms);
                    if (std::strcmp(library, "quorvel") == 0) ours = f;
                    char cell[64];
                    if (ours > 0 && std::strcmp(library, "quorvel") != 0)
                        std::snprintf(cell, sizeof cell, "%.1f/%.1f x%.2f", f, w, f / ours);
                    else
                        std::snprintf(cell, sizeof cell, "%.1f/%.1f", f, w);
                    std::printf(" %-14s", cell);
                }
                std::printf("\n");
                std::fflush(stdout);
            }
            std::remove(path.c_str());
        }
    }
    std::printf("x: the peer's fresh-process time over this library's (above 1: this library is faster)\n");
    return failures ? 1 : 0;
}
