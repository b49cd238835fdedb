// One strict well-formedness check of one file per process, as a
// command-line checker runs it: a fresh process reads the file, checks it
// and exits, so the memory it writes for the first time (a page fault per
// page) weighs as much as the parse. libquorvel parses the file in strict
// mode (quorvel_parse_file); expat parses it as xmlwf does by default (the
// file mapped, one XML_Parse call, no handlers). Each round spawns one
// process per library and size; the figures are medians of the rounds: wall
// time from spawn to exit, the child's minor page faults and its peak
// resident size, and the ratio expat_time / quorvel_time (above 1: ahead).
// Run: ./build/bench/quorvel_check_bench [rounds] [sizes in MB, e.g. 1,10]
//
// quorvel_parse_file reads the file into a heap block, unlike xmlwf's
// mapping: a mapped file that another process truncates during the parse
// ends the reading process with SIGBUS, and a library call must not. What
// the block costs shows here as the gap in page faults at each size.
#include <expat.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"

extern char** environ;

namespace {

// A catalogue of records: attributes, text with references, a comment,
// a namespaced attribute, as most files a checker sees are.
std::string make_document(size_t target) {
    static const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog xmlns:x=\"urn:x\">\n";
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    char line[512];
    for (long i = 0; out.size() < target; i++) {
        std::snprintf(line, sizeof line,
                      "  <item id=\"i%ld\" kind=\"%s\" x:tag=\"t%ld\">\n    <name>%s %s</name>\n"
                      "    <price cur=\"EUR\">%u.%02u</price>\n    <note>%s &amp; %s %s</note>\n"
                      "    <!-- item %ld -->\n  </item>\n",
                      i, words[next(8)], i % 7, words[next(8)], words[next(8)], next(1000), next(100),
                      words[next(8)], words[next(8)], words[next(8)], i);
        out += line;
    }
    out += "</catalog>\n";
    return out;
}

int child_quorvel(const char* path) {
    quorvel_set_strict_mode(1);
    int status = 0;
    quorvel_document* doc = quorvel_parse_file(path, &status);
    if (!doc) return 1;
    quorvel_document_free(doc);
    return 0;
}

int child_expat(const char* path) {
    int fd = open(path, O_RDONLY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) return 1;
    auto n = static_cast<size_t>(info.st_size);
    void* text = mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return 1;
    XML_Parser p = XML_ParserCreate(nullptr);
    bool ok = XML_Parse(p, static_cast<const char*>(text), static_cast<int>(n), 1) == XML_STATUS_OK;
    XML_ParserFree(p);
    munmap(text, n);
    return ok ? 0 : 1;
}

struct run {
    double ms;
    long faults;
    long rss_kb;
};

bool spawn(const char* self, const char* library, const char* path, run* out) {
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(library),
                    const_cast<char*>(path), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    auto end = std::chrono::steady_clock::now();
    out->ms = std::chrono::duration<double, std::milli>(end - start).count();
    out->faults = usage.ru_minflt;
    out->rss_kb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return std::strcmp(argv[2], "quorvel") == 0 ? child_quorvel(argv[3]) : child_expat(argv[3]);
    int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (rounds < 1) rounds = 1;
    std::vector<double> sizes;
    for (const char* s = argc > 2 ? argv[2] : "1,10"; *s;) {
        sizes.push_back(std::strtod(s, nullptr));
        s = std::strchr(s, ',') ? std::strchr(s, ',') + 1 : s + std::strlen(s);
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = '\0';
    char folder[] = "/tmp/quorvel_check_bench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::printf("%-8s %-8s %10s %10s %10s %12s\n", "size", "library", "median_ms", "faults", "max_rss_kb",
                "expat/ours");
    for (double mb : sizes) {
        std::string path = std::string(folder) + "/doc.xml";
        std::string text = make_document(static_cast<size_t>(mb * 1e6));
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        const char* const libraries[] = {"quorvel", "expat"};
        std::vector<run> runs[2];
        for (int r = 0; r < rounds; r++)
            for (int k = 0; k < 2; k++) {
                run one;
                if (!spawn(self, libraries[k], path.c_str(), &one)) {
                    std::fprintf(stderr, "%s failed on %s\n", libraries[k], path.c_str());
                    return 1;
                }
                runs[k].push_back(one);
            }
        double ms[2];
        for (int k = 0; k < 2; k++) {
            std::vector<double> t;
            std::vector<long> faults, rss;
            for (const run& one : runs[k]) {
                t.push_back(one.ms);
                faults.push_back(one.faults);
                rss.push_back(one.rss_kb);
            }
            ms[k] = median(t);
            char label[32];
            std::snprintf(label, sizeof label, "%gMB", mb);
            std::printf("%-8s %-8s %10.2f %10ld %10ld", label, libraries[k], ms[k], median(faults), median(rss));
            if (k == 1) std::printf(" %12.2f", ms[1] / ms[0]);
            std::printf("\n");
        }
        std::remove(path.c_str());
    }
    rmdir(folder);
    return 0;
}
