// BaseX (Debian's basex package) as a peer, run as a process on a file:
// the time BaseX itself reports for compiling and evaluating a query
// (-V, averaged over -r runs, so that its JIT has warmed up), and the
// answer it printed. The document is loaded before the query runs, as it
// is for the library's rows, whose parse is not timed either.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench_basex {

struct timing {
    double compile_ms = -1;
    double evaluate_ms = -1;
    std::string answer;  // the first line of output
    bool ran() const { return compile_ms >= 0 && evaluate_ms >= 0; }
    double query_ms() const { return compile_ms + evaluate_ms; }
};

inline double field(const std::string& out, const char* label) {
    size_t at = out.rfind(label);  // the summary at the end
    if (at == std::string::npos) return -1;
    return std::strtod(out.c_str() + at + std::char_traits<char>::length(label), nullptr);
}

// Runs query on the XML file runs times in one basex process. timing.ran()
// is false when basex is not installed or the query failed.
inline timing run(const std::string& file, const std::string& query, int runs) {
    timing t;
    std::string query_file = file + ".xq";
    FILE* q = std::fopen(query_file.c_str(), "wb");
    if (!q) return t;
    std::fwrite(query.data(), 1, query.size(), q);
    std::fclose(q);
    std::string command =
        "basex -V -r" + std::to_string(runs) + " -i '" + file + "' '" + query_file + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return t;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) return t;
    // The answer is the first line that is not one of the launcher's
    // warnings or the note of the database made from the file.
    for (size_t at = 0; at < out.size();) {
        size_t nl = out.find('\n', at);
        std::string line = out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? out.size() : nl + 1;
        if (line.rfind("[warning]", 0) == 0 || line.rfind("Database '", 0) == 0) continue;
        t.answer = line;
        break;
    }
    t.compile_ms = field(out, "Compiling: ");
    t.evaluate_ms = field(out, "Evaluating: ");
    return t;
}

inline void write_file(const std::string& path, const std::string& text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace bench_basex
