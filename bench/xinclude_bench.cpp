// Include processing beside libxml2's xmlXIncludeProcessFlags: a document of
// 5,000 includes over 1,000 files (whole XML documents, element() pointers
// into them, and text), processed from its parsed tree; then fan-out, where
// three small files included ten or twenty times per level make 1,110 and
// 8,420 inclusions. Both results are canonicalized by libxml2 and must be
// equal before anything is timed.
// Run: ./build/bench/quorvel_xinclude_bench [rounds]
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xinclude.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

namespace fs = std::filesystem;

// Since 7 and 1000 share no factor, (i * 7) % kFiles in main_document visits every file once per
// 1,000 includes, so each of the 1,000 files is included exactly 5 times.
constexpr int kFiles = 1000;
constexpr int kIncludes = 5000;

// Files f0 .. f999: two in three XML, one in three text.
void write_files(const fs::path& dir) {
    for (int i = 0; i < kFiles; i++) {
        // The extension follows the same i % 3 == 2 rule that main_document applies to f, so every
        // text include names a .txt file and every other include names an .xml file.
        std::ofstream out(dir / ("f" + std::to_string(i) + (i % 3 == 2 ? ".txt" : ".xml")), std::ios::binary);
        if (i % 3 == 2) {
            // The &, < and > characters have to be escaped when the included text is serialized
            // and canonicalized.
            out << "Text file " << i << ": some words & symbols < > for the text include.\n";
            continue;
        }
        out << "<?xml version=\"1.0\"?>\n<doc n=\"" << i << "\">\n";
        // Each document gets eight item children, so element(/1/k) with k from 1 to 8 always names
        // an existing child of the root.
        for (int k = 0; k < 8; k++)
            out << "  <item id=\"i" << k << "\" kind=\"k" << (k % 3) << "\"><name>Item " << k << " of " << i
                << "</name><value>" << (i * 31 + k) % 1000 << "</value></item>\n";
        out << "</doc>\n";
    }
}

// For i = 0, f = 0 gives the whole f0.xml. For i = 1, f = 7 (7 % 3 = 1, i odd) gives element(/1/2)
// of f7.xml. For i = 2, f = 14 (14 % 3 = 2) gives f14.txt as text.
std::string main_document() {
    std::string s = "<book xmlns:xi=\"http://www.w3.org/2001/XInclude\">\n";
    for (int i = 0; i < kIncludes; i++) {
        int f = (i * 7) % kFiles;
        s += "  <chapter n=\"" + std::to_string(i) + "\">";
        if (f % 3 == 2)
            s += "<xi:include href=\"f" + std::to_string(f) + ".txt\" parse=\"text\"/>";
        else if (i % 2)
            s += "<xi:include href=\"f" + std::to_string(f) + ".xml\" xpointer=\"element(/1/" +
                 std::to_string(1 + i % 8) + ")\"/>";
        else
            s += "<xi:include href=\"f" + std::to_string(f) + ".xml\"/>";
        s += "</chapter>\n";
    }
    return s + "</book>\n";
}

// Reparses the serialized tree so that both results pass through the same libxml2 canonicalizer;
// on failure it returns a marker string, which the comparison then reports as a difference.
std::string c14n_of_text(const std::string& text) {
    xmlDoc* d = xmlReadMemory(text.data(), static_cast<int>(text.size()), "x.xml", nullptr, XML_PARSE_NONET);
    if (!d) return "<unparsable>";
    xmlChar* out = nullptr;
    // A null node set canonicalizes the whole document with C14N 1.0 and no comments; n is the
    // byte count, or negative on failure.
    int n = xmlC14NDocDumpMemory(d, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    std::string s = n >= 0 ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)) : "<c14n failed>";
    xmlFree(out);
    xmlFreeDoc(d);
    return s;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Checks that both libraries give the same result for text (the file base),
// then prints the median time of each over rounds; false when they differ.
bool measure(const char* title, const std::string& text, const std::string& base, int rounds) {
    std::string ours, theirs;
    {
        quorvel_document* d = quorvel_parse_string(text.data(), text.size(), nullptr);
        // Relative hrefs resolve against the directory of base; main.xml itself is never written.
        int status = quorvel_xinclude_process(d, base.c_str());
        char* s = quorvel_document_serialize(d, nullptr);
        // A null serialization becomes empty text, which fails to parse and yields the
        // "<unparsable>" marker.
        ours = c14n_of_text(s ? s : "");
        quorvel_free_string(s);
        quorvel_document_free(d);
        if (status != 0) {
            std::fprintf(stderr, "quorvel: status %d: %s\n", status, quorvel_last_error());
            return false;
        }
        xmlDoc* x = xmlReadMemory(text.data(), static_cast<int>(text.size()), base.c_str(), nullptr, XML_PARSE_NONET);
        // NOXINCNODE keeps libxml2 from leaving XInclude start and end marker nodes in the tree,
        // so its output can match a plain serialization.
        if (xmlXIncludeProcessFlags(x, XML_PARSE_NONET | XML_PARSE_NOXINCNODE) < 0) {
            std::fprintf(stderr, "libxml2: processing failed\n");
            return false;
        }
        xmlChar* out = nullptr;
        int n = xmlC14NDocDumpMemory(x, nullptr, XML_C14N_1_0, nullptr, 0, &out);
        theirs = std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
        xmlFree(out);
        xmlFreeDoc(x);
    }
    if (ours != theirs) {
        std::fprintf(stderr, "results differ (%zu and %zu bytes)\n", ours.size(), theirs.size());
        // Finds the first differing byte and prints up to 120 bytes from 40 before it; for
        // example, a difference at 100 prints from offset 60.
        size_t i = 0;
        while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) i++;
        std::fprintf(stderr, "first difference at %zu:\n  ours:    %.120s\n  libxml2: %.120s\n", i,
                     ours.c_str() + (i > 40 ? i - 40 : 0), theirs.c_str() + (i > 40 ? i - 40 : 0));
        return false;
    }

    // Only the processing is timed; parsing and freeing fall outside both timed windows, and the
    // two libraries alternate within each round.
    std::vector<double> q, x;
    for (int r = 0; r < rounds; r++) {
        quorvel_document* d = quorvel_parse_string(text.data(), text.size(), nullptr);
        auto t = std::chrono::steady_clock::now();
        // The status is not checked here, because equality was already established above.
        quorvel_xinclude_process(d, base.c_str());
        q.push_back(seconds_since(t));
        quorvel_document_free(d);

        xmlDoc* l = xmlReadMemory(text.data(), static_cast<int>(text.size()), base.c_str(), nullptr, XML_PARSE_NONET);
        t = std::chrono::steady_clock::now();
        xmlXIncludeProcessFlags(l, XML_PARSE_NONET | XML_PARSE_NOXINCNODE);
        x.push_back(seconds_since(t));
        xmlFreeDoc(l);
    }
    std::sort(q.begin(), q.end());
    std::sort(x.begin(), x.end());
    // The median is the element at size / 2: index 2 of 5 rounds, and the upper middle (index 2)
    // of 4.
    double qm = q[q.size() / 2], xm = x[x.size() / 2];
    std::printf("%s, median of %d rounds\n", title, rounds);
    std::printf("  quorvel_xinclude_process   %8.2f ms\n", qm * 1e3);
    std::printf("  xmlXIncludeProcessFlags    %8.2f ms\n", xm * 1e3);
    // A ratio above 1 means quorvel was faster.
    std::printf("  libxml2 / quorvel          %8.2fx\n", xm / qm);
    return true;
}

// Fan-out: the main document includes f1.xml `width` times, f1 includes f2
// as often, f2 the leaf: width + width^2 + width^3 inclusions of three small
// files. Answers the main document.
std::string write_fan_out(const fs::path& dir, int width) {
    auto includes = [width](const std::string& href) {
        std::string s;
        for (int i = 0; i < width; i++) s += "<xi:include href=\"" + href + "\"/>";
        return s;
    };
    const std::string xi = " xmlns:xi=\"http://www.w3.org/2001/XInclude\"";
    // Each file declares the XInclude namespace itself, because every file is parsed as a separate
    // document.
    std::ofstream(dir / "f1.xml", std::ios::binary) << "<f1" << xi << ">" << includes("f2.xml") << "</f1>";
    std::ofstream(dir / "f2.xml", std::ios::binary) << "<f2" << xi << ">" << includes("leaf.xml") << "</f2>";
    std::ofstream(dir / "leaf.xml", std::ios::binary) << "<leaf kind=\"small\">a leaf</leaf>";
    // Width 10 gives 10 + 100 + 1,000 = 1,110 inclusions; width 20 gives 20 + 400 + 8,000 = 8,420.
    return "<fan" + xi + ">" + includes("f1.xml") + "</fan>";
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument makes atoi return 0, which is raised to 1 round; with no argument the
    // default is 5.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The process id keeps concurrent runs out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("quorvel-xinclude-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    write_files(dir);
    std::string title = std::to_string(kIncludes) + " includes of " + std::to_string(kFiles) + " files";
    bool ok = measure(title.c_str(), main_document(), (dir / "main.xml").string(), rounds);
    // Fan-out runs only while every earlier measurement matched.
    for (int width : {10, 20}) {
        if (!ok) break;
        // Each width gets its own subdirectory, because both widths write f1.xml, f2.xml and
        // leaf.xml with different contents.
        fs::path fan = dir / ("fan" + std::to_string(width));
        fs::create_directories(fan);
        std::string text = write_fan_out(fan, width);
        title = "fan-out of " + std::to_string(width) + " over three levels (" +
                std::to_string(width + width * width + width * width * width) + " inclusions)";
        ok = measure(title.c_str(), text, (fan / "main.xml").string(), rounds);
    }
    // The directory is removed in every case; the exit status is 1 when any result differed or
    // failed.
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
