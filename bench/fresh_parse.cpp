// One document parsed in a process of its own, as a command-line user runs
// it, for `perf stat` and `/usr/bin/time -v` to measure from outside (task
// clock, page faults). The process does nothing but read and parse, so its
// figures less those of the "none" run (the same process that parses
// nothing) are the parse's.
//
// Write an input:  fresh_parse write markup|text|plain BYTES PATH
//   markup: entities holding markup; text: entities of text only; plain:
//   records with no entity. About BYTES long (the first paragraph count
//   that reaches it).
// Parse it:        fresh_parse quorvel-file|quorvel-string|pugixml-file|
//                  pugixml-string|none PATH [parses, default 1]
//   -file: the library reads the file; -string: the file is read into
//   memory first and the library parses that. More than one parse: the
//   warm loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "inputs.h"
#include "quorvel.h"

namespace {

std::string input_of(const char* kind, size_t bytes) {
    if (std::strcmp(kind, "plain") == 0) return bench::sized_input(bench::sized::notes, bytes);
    const bool markup = std::strcmp(kind, "markup") == 0;
    if (!markup && std::strcmp(kind, "text") != 0) return {};
    // Paragraphs run to a few hundred bytes: grow the count until it reaches the size.
    for (int paragraphs = 1;; paragraphs += paragraphs / 64 + 1) {
        const std::string& text = markup ? bench::entity_heavy_input(paragraphs, false).text
                                         : bench::entity_text_input(paragraphs).text;
        if (text.size() >= bytes) return text;
    }
}

int write(const char* kind, const char* bytes, const char* path) {
    std::string text = input_of(kind, std::strtoul(bytes, nullptr, 10));
    FILE* f = text.empty() ? nullptr : std::fopen(path, "wb");
    if (!f) return 2;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok ? 0 : 2;
}

bool parse(const char* how, const char* path, const std::string& text) {
    if (std::strncmp(how, "quorvel-", 8) == 0) {
        int status = 0;
        quorvel_document* doc = std::strcmp(how, "quorvel-file") == 0
                                    ? quorvel_parse_file(path, &status)
                                    : quorvel_parse_string(text.data(), text.size(), &status);
        quorvel_document_free(doc);
        return doc != nullptr;
    }
    pugi::xml_document doc;
    return std::strcmp(how, "pugixml-file") == 0 ? doc.load_file(path)
                                                  : doc.load_buffer(text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "write") == 0) return write(argv[2], argv[3], argv[4]);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s write KIND BYTES PATH | %s HOW PATH [parses]\n", argv[0], argv[0]);
        return 2;
    }
    const char* how = argv[1];
    const char* path = argv[2];
    const int parses = argc > 3 ? std::atoi(argv[3]) : 1;
    std::string text;
    if (std::strstr(how, "-string")) text = bench::read_file(path);
    if (std::strcmp(how, "none") == 0) return 0;
    for (int i = 0; i < parses; i++)
        if (!parse(how, path, text)) return 1;
    return 0;
}
