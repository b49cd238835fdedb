// Strict mode against libxml2 (a test oracle): every document of the XML
// conformance data and every seed of the fuzz corpora, parsed in strict
// mode, gets libxml2's well-formedness verdict (xmlReadMemory, no network,
// no DTD or entity loading). Left out are the inputs whose verdict rests on
// what the limits page says is not done: encodings other than UTF-8 and
// UTF-16 (a declaration is not compared with the bytes), XML 1.1, and the
// external subset and external entities, which are not read.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quorvel.h"
#include "fuzz/libxml2_doctype_leniency.h"
#include "support/testdata.h"
#include "support/libxml2_verdict.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


bool strict_reads(const std::string& text) {
    int saved = quorvel_get_strict_mode();
    quorvel_set_strict_mode(1);
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), &status);
    quorvel_set_strict_mode(saved);
    bool ok = doc != nullptr;
    quorvel_document_free(doc);
    return ok;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Inputs whose verdict depends on a rule the limits page states.
bool outside_the_comparison(const std::string& text) {
    if (text.empty()) return true;
    auto b = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    // UTF-16 and other encodings: compared only as UTF-8 without a BOM.
    if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE) || text.find('\0') != std::string::npos)
        return true;
    std::string head = lower(text.substr(0, 200));
    size_t decl_end = head.find("?>");
    if (head.rfind("<?xml", 0) == 0 && decl_end != std::string::npos) {
        std::string decl = head.substr(0, decl_end);
        if (decl.find("1.1") != std::string::npos) return true;
    }
    if (declares_other_encoding(head)) return true;
    // The external subset and external entities are not read.
    std::string all = lower(text);
    if (refers_to_external(all)) return true;
    return libxml2_doctype_leniency(all);
}

// Documents where libxml2's verdict is not the XML rule's, or where a
// stated limit decides, each with why.
const struct {
    const char* path_end;
    const char* why;
} kKnownDifferences[] = {
    {"namespaces/1.0/011.xml",
     "not well-formed: two prefixes bound to one namespace name once its reference is replaced, which libxml2 "
     "compares as written"},
    {"sun/invalid/dtd06.xml",
     "well-formed: a reference to an undeclared parameter entity breaks a validity constraint only (the subset "
     "holds a parameter entity reference), which libxml2 refuses"},
    {"sun/not-wf/uri01.xml",
     "a fragment identifier in a system identifier is an error whose results are undefined, not a fatal one; "
     "libxml2 refuses it"},
};

bool known_difference(const std::string& path) {
    for (const auto& k : kKnownDifferences) {
        size_t n = std::strlen(k.path_end);
        if (path.size() >= n && path.compare(path.size() - n, n, k.path_end) == 0) return true;
    }
    return false;
}

// Whether a DOCTYPE of text names SYSTEM, PUBLIC or a parameter entity
// without leaning on an external text: compared, as any other.
bool doctype_with_external_words(const std::string& text) {
    std::string all = lower(text);
    return all.find("<!doctype") != std::string::npos &&
           (all.find("system") != std::string::npos || all.find("public") != std::string::npos ||
            all.find('%') != std::string::npos);
}

void compare_folder(const fs::path& folder, bool recurse, std::vector<std::string>* differences, int* compared,
                    int* with_external_words = nullptr) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (recurse) {
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && (it->path().extension() == ".xml")) files.push_back(it->path());
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
            if (it->is_regular_file()) files.push_back(it->path());  // strict seeds: a newline (the chunking seed), then the document
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string text = read_all(f);
        if (outside_the_comparison(text)) continue;
        ++*compared;
        if (with_external_words && doctype_with_external_words(text)) ++*with_external_words;
        bool ours = strict_reads(text);
        std::string error = ours || !quorvel_last_error() ? "" : quorvel_last_error();
        bool theirs = libxml2_reads_namespace_well_formed(text);
        if (!ours && theirs && (libxml2_entity_namespace_leniency(error) || libxml2_attribute_default_leniency(error, text))) continue;
        if (ours != theirs && !known_difference(f.string()))
            differences->push_back(f.string() + (ours ? ": read, libxml2 refuses" : ": refused (" + std::string(quorvel_last_error()) + "), libxml2 reads"));
    }
}

// Only what leans on an unread text is left out: "system", "public" or
// "%" in a DOCTYPE is no reason by itself.
TEST(StrictDifferential, LeavesOutOnlyExternalReferences) {
    const struct {
        const char* text;
        bool left_out;
    } rows[] = {
        {"<!DOCTYPE r SYSTEM 'r.dtd'><r/>", true},
        {"<!DOCTYPE r PUBLIC '-//x//y' 'r.dtd' [<!ELEMENT r ANY>]><r/>", true},
        {"<!DOCTYPE r [<!ENTITY e SYSTEM 'e.xml'>]><r>&e;</r>", true},
        {"<!DOCTYPE r [<!ENTITY e PUBLIC 'p' 'e.xml'>]><r a='1'><s>&e;</s></r>", true},
        {"<!DOCTYPE r [<!ENTITY % m SYSTEM 'm.dtd'>%m;]><r/>", true},
        {"<!DOCTYPE r [<!ENTITY % p '<!ENTITY e SYSTEM \"e.xml\">'>%p;]><r>&e;</r>", true},
        // Declared and never referenced, or unparsed: nothing is read.
        {"<!DOCTYPE r [<!ENTITY e SYSTEM 'e.xml'>]><r/>", false},
        {"<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u.bin' NDATA n>]><r/>", false},
        {"<!DOCTYPE r [<!NOTATION n PUBLIC 'p'>]><r/>", false},
        {"<!DOCTYPE r [<!ENTITY % p '<!ENTITY e \"x\">'>%p;]><r>&e;</r>", false},
        {"<!DOCTYPE system [<!ELEMENT system ANY>]><system>public 100%</system>", false},
        {"<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e; %e;</r>", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(outside_the_comparison(r.text), r.left_out);
    }
}

TEST(StrictDifferential, ConformanceDataAgreesWithLibxml2) {
    QUORVEL_REQUIRE_CONFORMANCE_DATA(data, "xmlconf");
    std::vector<std::string> differences;
    int compared = 0, with_external_words = 0;
    compare_folder(data, true, &differences, &compared, &with_external_words);
    EXPECT_GT(compared, 0);
    // Documents whose DOCTYPE names SYSTEM, PUBLIC or a parameter entity and
    // reads nothing external are among those compared.
    EXPECT_GT(with_external_words, 50) << compared << " compared";
    for (const std::string& d : differences) ADD_FAILURE() << d;
}

TEST(StrictDifferential, FuzzCorporaAgreeWithLibxml2) {
    std::vector<std::string> differences;
    int compared = 0;
    for (const char* corpus : {"parse", "sax", "pull", "iterparse", "fragment", "c14n", "serialize", "strict"})
        compare_folder(fs::path(QUORVEL_TEST_SOURCE_DIR) / "fuzz" / "corpus" / corpus, false, &differences, &compared);
    EXPECT_GT(compared, 0);
    for (const std::string& d : differences) ADD_FAILURE() << d;
}

}  // namespace
