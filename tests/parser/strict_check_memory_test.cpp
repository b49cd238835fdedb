// What a strict check of one file writes to fresh memory. A process that
// checks one file and exits (a command-line checker) pays a page fault for
// every page it writes first, so the check must not hold a second copy of
// the file, nor the strict rules fresh memory the lenient parse does not
// take. Memory is counted as the minor page faults of the calling thread,
// after a warm-up parse has left the heap and the parse's own blocks warm:
// what remains is what the call writes for the first time.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <string>

#include "quorvel.h"
#include "support/sanitizers.h"
#include "support/scratch_dir.h"
#include "support/strict_scope.h"

namespace {

// A catalogue of records of about target bytes (ASCII, attributes,
// references, comments, a prefixed attribute); a DOCTYPE with an internal
// subset when subset is set, whose entities the records use.
std::string catalogue(size_t target, const char* subset = nullptr) {
    std::string out = "<?xml version=\"1.0\"?>\n";
    if (subset) out += std::string("<!DOCTYPE catalog [") + subset + "]>\n";
    out += "<catalog xmlns:x=\"urn:x\">\n";
    for (long i = 0; out.size() < target; i++)
        out += "  <item id=\"i" + std::to_string(i) + "\" x:tag=\"t" + std::to_string(i % 7) +
               "\"><name>alpha beta</name><note>gamma &amp; delta" + (subset ? " &co;" : "") +
               "</note><!-- c --></item>\n";
    out += "</catalog>\n";
    return out;
}

long faults() {
    struct rusage usage;
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_minflt : 0;
}

// Every block of 128 KiB and more a fresh mapping, for the whole run:
// glibc would otherwise raise that bound after the first such block is
// freed and serve later ones from heap pages already written, hiding a
// needless copy from the count.
void fresh_large_blocks() { mallopt(M_MMAP_THRESHOLD, 128 << 10); }

struct counted {
    bool parsed;
    long faults;
};

template <class Parse>
counted count_faults(Parse parse) {
    long before = faults();
    quorvel_document* doc = parse();
    long after = faults();
    quorvel_document_free(doc);
    return {doc != nullptr, after - before};
}

// A page fault per 4 KiB: 64 pages is a quarter of a megabyte, far below
// the 250 or so a copy of a 1 MB text takes.
constexpr long kSlackPages = 64;

// A strict parse of a file touches no more fresh memory than a strict
// parse of the same text already in memory: the file is not read into a
// block of its own first.
TEST(StrictCheckMemory, ParseFileHoldsNoCopyOfTheFile) {
    if (sanitizers::address()) GTEST_SKIP() << "AddressSanitizer's allocator maps and quarantines blocks itself";
    fresh_large_blocks();
    scratch_dir dir("quorvel_strict_memory");
    ASSERT_TRUE(dir.ok());
    for (size_t size : {size_t(1) << 20, size_t(3) << 20}) {
        SCOPED_TRACE(size);
        const std::string text = catalogue(size);
        const std::string path = dir.write("doc.xml", text);
        ASSERT_FALSE(path.empty());
        strict_scope strict(1);
        int status = 0;
        auto from_text = [&] { return quorvel_parse_string(text.data(), text.size(), &status); };
        auto from_file = [&] { return quorvel_parse_file(path.c_str(), &status); };
        ASSERT_TRUE(count_faults(from_file).parsed);  // warm-up
        ASSERT_TRUE(count_faults(from_text).parsed);
        counted text_run = count_faults(from_text);
        counted file_run = count_faults(from_file);
        ASSERT_TRUE(text_run.parsed && file_run.parsed);
        EXPECT_LE(file_run.faults, text_run.faults + kSlackPages)
            << "the file's parse wrote " << file_run.faults << " fresh pages, the text's " << text_run.faults;
    }
}

// The strict rules take no fresh memory of their own beyond the lenient
// parse's: a plain document (the parse's own watch), one whose internal
// subset declares the entities it uses, and one whose entity holds markup
// (read by the full check).
TEST(StrictCheckMemory, StrictParseTouchesWhatTheLenientOneDoes) {
    if (sanitizers::address()) GTEST_SKIP() << "AddressSanitizer's allocator maps and quarantines blocks itself";
    fresh_large_blocks();
    const struct {
        const char* name;
        const char* subset;
    } cases[] = {
        {"plain", nullptr},
        {"declared entity", "<!ENTITY co \"Example Co\">"},
        {"entity with markup", "<!ENTITY co \"<b>Example</b> Co\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = catalogue(size_t(1) << 20, c.subset);
        int status = 0;
        auto parse = [&] { return quorvel_parse_string(text.data(), text.size(), &status); };
        long runs[2];
        for (int strict = 0; strict < 2; strict++) {
            strict_scope scope(strict);
            ASSERT_TRUE(count_faults(parse).parsed) << quorvel_last_error();  // warm-up
            counted run = count_faults(parse);
            ASSERT_TRUE(run.parsed);
            runs[strict] = run.faults;
        }
        EXPECT_LE(runs[1], runs[0] + kSlackPages) << "strict " << runs[1] << " fresh pages, lenient " << runs[0];
    }
}

// The file's parse reads every size the same as the text's: below the
// size from which the file is mapped, a whole number of pages (nothing
// lies past the mapping's end), and larger; refusals name the file.
TEST(StrictCheckMemory, ParseFileReadsEverySizeAsTheText) {
    scratch_dir dir("quorvel_strict_file");
    ASSERT_TRUE(dir.ok());
    strict_scope strict(1);
    for (size_t size : {size_t(100), size_t(64) << 10, size_t(128) << 10, (size_t(256) << 10) + 3}) {
        SCOPED_TRACE(size);
        std::string text = catalogue(size > 200 ? size - 200 : 50);
        text.append(size > text.size() ? size - text.size() : 0, '\n');
        ASSERT_EQ(text.size() % 4096 == 0, size % 4096 == 0);
        const std::string path = dir.write("doc.xml", text);
        int status = 0;
        quorvel_document* a = quorvel_parse_string(text.data(), text.size(), &status);
        quorvel_document* b = quorvel_parse_file(path.c_str(), &status);
        ASSERT_TRUE(a && b) << quorvel_last_error();
        char* sa = quorvel_serialize_document(a);
        char* sb = quorvel_serialize_document(b);
        EXPECT_STREQ(sa, sb);
        quorvel_free_string(sa);
        quorvel_free_string(sb);
        quorvel_document_free(a);
        quorvel_document_free(b);

        // The same size with its last byte breaking the document.
        text.back() = '<';
        const std::string broken = dir.write("broken.xml", text);
        EXPECT_EQ(quorvel_parse_file(broken.c_str(), &status), nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        EXPECT_NE(std::string(quorvel_last_error()).find("broken.xml"), std::string::npos)
            << quorvel_last_error();
    }
    int status = 0;
    EXPECT_EQ(quorvel_parse_file(dir.at("missing.xml").c_str(), &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NOT_FOUND);
    EXPECT_NE(std::string(quorvel_last_error()).find("cannot open file"), std::string::npos);
    EXPECT_EQ(quorvel_parse_file(dir.path.c_str(), &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NOT_FOUND);
}

}  // namespace
