// XML Schema validation where declarations are many: a schema of 400
// global element declarations (named and anonymous types, attributes) and
// a generated instance of about 5 MB whose every element is one of them;
// then DocBook 5's schema (Debian docbook5-xml) on a generated article.
// Ours: parse and validate, the schema compiled before (median of the
// rounds). xmllint (Debian libxml2-utils): its whole run on the instance
// less its whole run on a tiny instance of the same schema, which leaves
// out its start and its schema compilation (median of the rounds each).
// Run: ./build/bench/quorvel_xsd_lookup_bench [rounds] [size in MB]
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

namespace {

namespace fs = std::filesystem;

constexpr int kDeclarations = 400;
constexpr int kNamedTypes = 40;
constexpr char kDocBookXsd[] = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";

// e0 .. e399 in urn:bench:many: every fourth has an anonymous complex type
// with simple content, the others one of 40 named types (an attribute and
// optional children from the whole set). The root holds any of them.
std::string many_schema() {
    std::string s = "<?xml version='1.0'?>\n<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' "
                    "targetNamespace='urn:bench:many' xmlns:m='urn:bench:many' elementFormDefault='qualified'>\n";
    for (int t = 0; t < kNamedTypes; t++) {
        s += "<xs:complexType name='t" + std::to_string(t) + "'><xs:choice minOccurs='0' maxOccurs='unbounded'>";
        for (int k = 0; k < 4; k++) s += "<xs:element ref='m:e" + std::to_string((t * 37 + k * 101) % kDeclarations) + "'/>";
        s += "</xs:choice><xs:attribute name='n' type='xs:int'/><xs:attribute name='k" + std::to_string(t) +
             "' type='xs:string'/></xs:complexType>\n";
    }
    for (int i = 0; i < kDeclarations; i++) {
        std::string n = std::to_string(i);
        if (i % 4 == 0)
            s += "<xs:element name='e" + n + "'><xs:complexType><xs:simpleContent><xs:extension base='xs:string'>"
                 "<xs:attribute name='id" + n + "' type='xs:NCName'/></xs:extension></xs:simpleContent>"
                 "</xs:complexType></xs:element>\n";
        else
            s += "<xs:element name='e" + n + "' type='m:t" + std::to_string(i % kNamedTypes) + "'/>\n";
    }
    s += "<xs:element name='root'><xs:complexType><xs:choice maxOccurs='unbounded'>";
    for (int i = 0; i < kDeclarations; i++) s += "<xs:element ref='m:e" + std::to_string(i) + "'/>";
    s += "</xs:choice></xs:complexType></xs:element>\n</xs:schema>\n";
    return s;
}

// Children of the root: elements of every declaration, a named-type one
// holding a child its type admits.
std::string many_instance(size_t bytes) {
    std::string s = "<?xml version='1.0'?>\n<root xmlns='urn:bench:many'>\n";
    uint32_t seed = 7;
    while (s.size() < bytes) {
        seed = seed * 1103515245u + 12345u;
        int i = int((seed >> 8) % kDeclarations);
        std::string n = std::to_string(i);
        if (i % 4 == 0) {
            s += "<e" + n + " id" + n + "='v" + n + "'>text " + n + "</e" + n + ">\n";
        } else {
            int t = i % kNamedTypes;
            int child = (t * 37 + int(seed % 4) * 101) % kDeclarations;
            std::string c = std::to_string(child);
            std::string inner = child % 4 == 0 ? "<e" + c + ">x</e" + c + ">" : "<e" + c + " n='1'/>";
            s += "<e" + n + " n='" + std::to_string(seed % 1000) + "'>" + inner + "</e" + n + ">\n";
        }
    }
    return s + "</root>\n";
}

std::string many_tiny() { return "<?xml version='1.0'?>\n<root xmlns='urn:bench:many'><e0>x</e0></root>\n"; }

// A DocBook 5 article: sections with titles, paragraphs with inline
// markup, lists and program listings.
std::string docbook_article(size_t bytes) {
    static const char* const kWords[] = {"schema", "element", "attribute", "type",    "content", "model",
                                         "value",  "facet",   "pattern",   "section", "title",   "list"};
    std::string s = "<?xml version='1.0'?>\n<article xmlns='http://docbook.org/ns/docbook' "
                    "xmlns:xl='http://www.w3.org/1999/xlink' version='5.0'><title>Generated</title>\n";
    uint32_t seed = 11;
    auto word = [&]() {
        seed = seed * 1103515245u + 12345u;
        return std::string(kWords[(seed >> 16) % 12]);
    };
    int section = 0;
    while (s.size() < bytes) {
        s += "<section xml:id='s" + std::to_string(++section) + "'><title>" + word() + " " + word() + "</title>\n";
        for (int p = 0; p < 4; p++) {
            s += "<para>" + word() + " <emphasis>" + word() + "</emphasis> " + word() + " <code>" + word() +
                 "</code> " + word() + " <link linkend='s" + std::to_string(section) + "'>" + word() + "</link>.</para>\n";
        }
        s += "<itemizedlist><listitem><para>" + word() + "</para></listitem><listitem><para>" + word() +
             "</para></listitem></itemizedlist>\n<programlisting>" + word() + "(" + word() + ");</programlisting>\n";
        s += "</section>\n";
    }
    return s + "</article>\n";
}

std::string docbook_tiny() {
    return "<?xml version='1.0'?>\n<article xmlns='http://docbook.org/ns/docbook' version='5.0'><title>T</title>"
           "<para>x</para></article>\n";
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Parse and validate with the compiled schema: median seconds; the verdict
// of the last round in *verdict.
double ours(quorvel_xsd* x, const std::string& text, int rounds, int* verdict) {
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        auto t0 = std::chrono::steady_clock::now();
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
        *verdict = doc ? quorvel_xsd_validate(x, doc) : -9;
        times.push_back(seconds_since(t0));
        quorvel_document_free(doc);
    }
    return median(times);
}

// One whole run of xmllint: seconds, and its exit status in *status.
double xmllint_once(const std::string& schema, const std::string& instance, int* status) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        FILE* null = std::freopen("/dev/null", "w", stderr);
        (void)null;
        execlp("xmllint", "xmllint", "--noout", "--schema", schema.c_str(), instance.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return seconds_since(t0);
}

double xmllint(const std::string& schema, const std::string& instance, int rounds, int* status) {
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) times.push_back(xmllint_once(schema, instance, status));
    return median(times);
}

void row(const char* what, quorvel_xsd* x, const std::string& schema_path, const std::string& instance,
         const std::string& tiny, const fs::path& dir, int rounds) {
    const std::string big_path = (dir / "instance.xml").string(), tiny_path = (dir / "tiny.xml").string();
    std::ofstream(big_path, std::ios::binary) << instance;
    std::ofstream(tiny_path, std::ios::binary) << tiny;
    int verdict = 0, lint_status = 0, tiny_status = 0;
    double mine = ours(x, instance, rounds, &verdict);
    double whole = xmllint(schema_path, big_path, rounds, &lint_status);
    double start = xmllint(schema_path, tiny_path, rounds, &tiny_status);
    double peer = whole - start;
    std::printf("%-30s %7.2f MB   quorvel %8.1f ms (valid %d)   xmllint %8.1f ms (exit %d; whole %.1f, tiny %.1f)   "
                "speed %.2f of xmllint's\n",
                what, instance.size() / 1e6, mine * 1e3, verdict, peer * 1e3, lint_status, whole * 1e3, start * 1e3,
                mine > 0 ? peer / mine : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    double mb = argc > 2 ? std::atof(argv[2]) : 5.0;
    if (rounds < 1) rounds = 1;
    fs::path dir = fs::temp_directory_path() / ("quorvel-xsd-lookup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int status = 0;
    {
        const std::string schema_path = (dir / "many.xsd").string();
        std::ofstream(schema_path, std::ios::binary) << many_schema();
        int s = 99;
        quorvel_xsd* x = quorvel_xsd_compile_file(schema_path.c_str(), &s);
        if (!x || s != 0) {
            std::printf("schema of %d declarations not compiled: %s\n", kDeclarations,
                        x ? quorvel_xsd_error(x) : quorvel_last_error());
            status = 1;
        } else {
            row("400 global declarations", x, schema_path, many_instance(size_t(mb * 1e6)), many_tiny(), dir, rounds);
        }
        quorvel_xsd_free(x);
    }
    if (fs::exists(kDocBookXsd)) {
        int s = 99;
        quorvel_xsd* x = quorvel_xsd_compile_file(kDocBookXsd, &s);
        if (!x || s != 0) {
            std::printf("DocBook 5 schema not compiled\n");
            status = 1;
        } else {
            row("DocBook 5 article", x, kDocBookXsd, docbook_article(size_t(mb * 1e6)), docbook_tiny(), dir, rounds);
        }
        quorvel_xsd_free(x);
    } else {
        std::printf("DocBook 5 row skipped: %s is not installed (docbook5-xml)\n", kDocBookXsd);
    }
    fs::remove_all(dir);
    return status;
}
