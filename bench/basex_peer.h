// BaseX (Debian's basex package) as a peer, run as a process on a file:
// the time BaseX itself reports for compiling and evaluating a query
// (-V, averaged over -r runs, so that its JIT has warmed up), and the
// answer it printed. The document is loaded before the query runs, as it
// is for the library's rows, whose parse is not timed either.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The same query run rounds times in one basex process (a command script
// of one XQUERY line per round): the compile and evaluation time of each
// round, so that a row can quote a warm round rather than an average that
// holds the first ones, before the JIT has warmed up. Empty when basex is
// not installed or the query failed; answer is the first round's first line.
inline std::vector<double> run_rounds(const std::string& file, const std::string& query, int rounds,
                                      std::string* answer) {
    std::vector<double> times;
    std::string script = file + ".bxs";
    FILE* q = std::fopen(script.c_str(), "wb");
    if (!q) return times;
    std::string line = query;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    for (int i = 0; i < rounds; i++) std::fprintf(q, "XQUERY %s\n", line.c_str());
    std::fclose(q);
    std::string command = "basex -V -i '" + file + "' '" + script + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return times;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    std::remove(script.c_str());
    if (pclose(p) != 0) return times;
    double compile = -1;
    bool answered = false;
    for (size_t at = 0; at < out.size();) {
        size_t nl = out.find('\n', at);
        std::string l = out.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? out.size() : nl + 1;
        if (l.rfind("Compiling: ", 0) == 0 && l.size() > 11) compile = std::strtod(l.c_str() + 11, nullptr);
        else if (l.rfind("Evaluating: ", 0) == 0 && compile >= 0)
            times.push_back(compile + std::strtod(l.c_str() + 12, nullptr)), compile = -1;
        else if (answer && !answered && l.rfind("[warning]", 0) != 0 && l.rfind("Database '", 0) != 0)
            *answer = l, answered = true;  // the first round's answer, before its report
    }
    return times;
}

inline void write_file(const std::string& path, const std::string& text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace bench_basex

// Saxon-HE (Debian's libsaxonhe-java) as a peer, run as a process on a
// file: the query run rounds times on the tree built once (-repeat), with
// the execution time Saxon reports for each round (serializing its short
// answer included). Empty when Saxon or java is missing or the query
// failed; answer is the first round's output.
namespace bench_saxon {

inline const char* jar() { return "/usr/share/java/Saxon-HE.jar"; }

inline std::vector<double> run_rounds(const std::string& file, const std::string& query, int rounds,
                                      std::string* answer) {
    std::vector<double> times;
    std::string query_file = file + ".saxon.xq";
    bench_basex::write_file(query_file, query);
    std::string command = std::string("java -cp ") + jar() + " net.sf.saxon.Query -t -repeat:" +
                          std::to_string(rounds) + " '-s:" + file + "' '!method=text' '" + query_file + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return times;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    std::remove(query_file.c_str());
    if (pclose(p) != 0) return times;
    // Each round prints its answer and then, on the same line (the answer
    // ends with no line break), "Execution time: X ms".
    const std::string label = "Execution time: ";
    for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
        if (answer && answer->empty()) {
            size_t start = out.rfind('\n', at);
            start = start == std::string::npos ? 0 : start + 1;
            *answer = out.substr(start, at - start);
        }
        times.push_back(std::strtod(out.c_str() + at + label.size(), nullptr));
    }
    return times;
}

}  // namespace bench_saxon
