// libxml2's XML Schema validator over many schemas in one process, for the
// peer comparison (a test oracle, never part of the library): starting
// xmllint once per schema cost far more than the validation itself.
//
//   quorvel_xsd_libxml2_batch JOBS
//
// JOBS holds one job a line: a schema file, then the instance files to
// validate against it, separated by tabs. Each job is judged as
// `xmllint --noout --nonet --schema SCHEMA INSTANCE...` judges it, and
// written as one line for the schema and one per instance:
//
//   J schema compiled|refused|unknown
//   J I valid|invalid|unknown
//   J failed crash|hang
//
// J counts the jobs from 0 and I the job's instances. A refusal after an
// internal error of libxml2's own is no verdict (unknown), nor is an
// instance it cannot read or validates with an internal error. The jobs run
// in a worker process: when libxml2 crashes on a job, or spends more than
// a fixed budget of CPU time on one (a hang), that job is written as
// failed, with none of its lines, and a new worker goes on from the next.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// CPU time one job may take: a job takes milliseconds, so only a loop that
// does not end reaches it, on however loaded a machine (the budget is CPU
// time, not wall time).
constexpr int kJobCpuSeconds = 60;

struct job {
    std::string schema;
    std::vector<std::string> instances;
};

bool read_jobs(const char* path, std::vector<job>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        job j;
        size_t start = 0;
        while (start <= line.size()) {
            size_t end = line.find('\t', start);
            if (end == std::string::npos) end = line.size();
            std::string field = line.substr(start, end - start);
            if (j.schema.empty()) j.schema = field;
            else j.instances.push_back(field);
            start = end + 1;
        }
        out->push_back(std::move(j));
    }
    return true;
}

void write_all(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        done += static_cast<size_t>(n);
    }
}

// Whether an internal error of libxml2's own was reported: xmllint's output
// then carries a line with "Internal error", and a refusal after it says
// nothing about the schema.
bool internal_error = false;

void note_error(void*, xmlErrorPtr error) {
    if (!error) return;
    if (error->code == XML_SCHEMAP_INTERNAL || error->code == XML_SCHEMAV_INTERNAL ||
        (error->message && std::strstr(error->message, "Internal error")))
        internal_error = true;
}

void no_generic_error(void*, const char*, ...) {}

// The lines of one job, as xmllint reaches them: the schema read from its
// file and compiled once, each instance read with xmllint's options
// (compact, big line numbers, no network) and validated as a tree.
std::string judge(size_t index, const job& j) {
    const std::string prefix = std::to_string(index) + " ";
    internal_error = false;
    xmlSchemaPtr schema = nullptr;
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(j.schema.c_str());
    if (pc) {
        xmlSchemaSetParserStructuredErrors(pc, note_error, nullptr);
        schema = xmlSchemaParse(pc);
        xmlSchemaFreeParserCtxt(pc);
    }
    std::string out = prefix + "schema " + (schema ? "compiled" : internal_error ? "unknown" : "refused") + "\n";
    for (size_t i = 0; i < j.instances.size(); i++) {
        const char* verdict = "unknown";
        xmlDocPtr doc = schema ? xmlReadFile(j.instances[i].c_str(), nullptr, XML_PARSE_COMPACT | XML_PARSE_BIG_LINES | XML_PARSE_NONET)
                               : nullptr;
        if (doc) {
            xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
            if (vc) {
                xmlSchemaSetValidStructuredErrors(vc, note_error, nullptr);
                xmlSchemaValidateSetFilename(vc, j.instances[i].c_str());
                int rc = xmlSchemaValidateDoc(vc, doc);
                verdict = rc == 0 ? "valid" : rc > 0 ? "invalid" : "unknown";
                xmlSchemaFreeValidCtxt(vc);
            }
            xmlFreeDoc(doc);
        }
        out += prefix + std::to_string(i) + " " + verdict + "\n";
    }
    if (schema) xmlSchemaFree(schema);
    return out;
}

// The worker: the jobs from first on, each one's lines written whole once
// it is done. *current tells the parent which job a crash came in.
[[noreturn]] void work(const std::vector<job>& jobs, size_t first, volatile size_t* current) {
    for (size_t k = first; k < jobs.size(); k++) {
        *current = k;
        itimerval budget{};
        budget.it_value.tv_sec = kJobCpuSeconds;
        setitimer(ITIMER_PROF, &budget, nullptr);  // SIGPROF ends the process
        std::string lines = judge(k, jobs[k]);
        itimerval off{};
        setitimer(ITIMER_PROF, &off, nullptr);
        write_all(lines);
    }
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s JOBS (one job a line: a schema file, then its instance files, tab-separated)\n", argv[0]);
        return 2;
    }
    std::vector<job> jobs;
    if (!read_jobs(argv[1], &jobs)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 2;
    }
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, no_generic_error);
    xmlSetStructuredErrorFunc(nullptr, note_error);
    void* shared = mmap(nullptr, sizeof(size_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    volatile size_t* current = static_cast<volatile size_t*>(shared);
    size_t next = 0;
    while (next < jobs.size()) {
        *current = next;
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) work(jobs, next, current);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                std::perror("waitpid");
                return 2;
            }
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
        if (WIFEXITED(status)) return 2;  // could not write its lines
        size_t failed = *current;
        write_all(std::to_string(failed) + " failed " + (WTERMSIG(status) == SIGPROF ? "hang" : "crash") + "\n");
        next = failed + 1;
    }
    xmlCleanupParser();
    return 0;
}
