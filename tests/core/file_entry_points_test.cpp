// Every entry point that takes a file path: a missing file and a folder are
// refused with the entry point's usual status, and the thread's last error
// names the path and the system's reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "core/core.h"
#include "quorvel.h"

namespace {

// What a call returned: its status, or kHandle / kNoHandle for entry points
// that answer a handle only.
constexpr int kHandle = 100;
// Handle-only entry points report through these two values, so a single int column holds both
// statuses and handle outcomes.
constexpr int kNoHandle = 101;

int handle(const void* h) { return h ? kHandle : kNoHandle; }

struct file_entry {
    const char* name;
    std::function<int(const char* path)> call;
    int status;           // expected for a path that cannot be used
    // A printf format taking two strings, e.g. "cannot open file '%s': %s" filled with the path
    // and strerror(ENOENT).
    const char* message;  // expected text, %s the path then the reason
};

// The writers need a document to save; its parse status is not checked.
quorvel_document* small_document() { return quorvel_parse_string("<a/>", 4, nullptr); }

// Expected statuses differ per entry point: QUORVEL_ERR_NOT_FOUND for parse_file,
// QUORVEL_ERR_PARSE for the RELAX NG loader, and QUORVEL_ERR_IO for Schematron and both savers.
const file_entry kEntries[] = {
    {"quorvel_load_file",
     [](const char* path) {
         // Starts at 1, so a failure counts as kNoHandle only when the loader set the length to 0;
         // a null result with the length left alone gives -99.
         size_t length = 1;
         char* text = quorvel_load_file(path, &length);
         std::free(text);
         return text ? kHandle : length == 0 ? kNoHandle : -99;
     },
     kNoHandle, "cannot open file '%s': %s"},
    {"quorvel_parse_file",
     [](const char* path) {
         int status = 0;
         quorvel_document* doc = quorvel_parse_file(path, &status);
         quorvel_document_free(doc);
         return doc ? kHandle : status;
     },
     QUORVEL_ERR_NOT_FOUND, "cannot open file '%s': %s"},
    {"quorvel_pull_new_file",
     [](const char* path) {
         quorvel_pull* p = quorvel_pull_new_file(path);
         quorvel_pull_free(p);
         return handle(p);
     },
     kNoHandle, "cannot open file '%s': %s"},
    {"quorvel_pull_new_file_flags",
     [](const char* path) {
         quorvel_pull* p = quorvel_pull_new_file_flags(path, QUORVEL_PARSE_NO_POSITIONS);
         quorvel_pull_free(p);
         return handle(p);
     },
     kNoHandle, "cannot open file '%s': %s"},
    {"quorvel_iterparse_new_file",
     [](const char* path) {
         quorvel_iterparse* it = quorvel_iterparse_new_file(path);
         quorvel_iterparse_free(it);
         return handle(it);
     },
     kNoHandle, "cannot open file '%s': %s"},
    {"quorvel_iterparse_new_file_ex",
     [](const char* path) {
         quorvel_iterparse* it = quorvel_iterparse_new_file_ex(path, 1);
         quorvel_iterparse_free(it);
         return handle(it);
     },
     kNoHandle, "cannot open file '%s': %s"},
    {"quorvel_iterparse_new_file_ex_flags",
     [](const char* path) {
         quorvel_iterparse* it = quorvel_iterparse_new_file_ex_flags(path, 0, QUORVEL_PARSE_NO_DUPLICATE_CHECK);
         quorvel_iterparse_free(it);
         return handle(it);
     },
     kNoHandle, "cannot open file '%s': %s"},
    {"quorvel_rng_parse_file",
     [](const char* path) {
         int status = 0;
         quorvel_rng* rng = quorvel_rng_parse_file(path, &status);
         quorvel_rng_free(rng);
         return rng ? kHandle : status;
     },
     QUORVEL_ERR_PARSE, "cannot open schema file '%s': %s"},
    {"quorvel_schematron_parse_file",
     [](const char* path) {
         int status = 0;
         quorvel_schematron* schema = quorvel_schematron_parse_file(path, &status);
         quorvel_schematron_free(schema);
         return schema ? kHandle : status;
     },
     QUORVEL_ERR_IO, "cannot open file '%s': %s"},
    {"quorvel_document_save_file",
     [](const char* path) {
         quorvel_document* doc = small_document();
         int status = quorvel_document_save_file(doc, path, nullptr);
         quorvel_document_free(doc);
         return status;
     },
     QUORVEL_ERR_IO, "save: cannot open '%s' for writing: %s"},
    {"quorvel_document_save_html",
     [](const char* path) {
         quorvel_document* doc = small_document();
         int status = quorvel_document_save_html(doc, path, nullptr);
         quorvel_document_free(doc);
         return status;
     },
     QUORVEL_ERR_IO, "save: cannot open '%s' for writing: %s"},
};

class FileEntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        // One directory per process, with a "folder" subdirectory used as the path that names a
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("quorvel-file-entry-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_ / "folder");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs every entry point on path and checks status and message.
    void check_all(const std::string& path, const char* reason) {
        for (const file_entry& e : kEntries) {
            SCOPED_TRACE(e.name);
            // Cleared before each call, so the message must be written by this entry point.
            quorvel_set_last_error("");
            EXPECT_EQ(e.call(path.c_str()), e.status);
            char expected[1024];
            // The expected text is the format filled with the path, then the reason; anything past
            // 1023 bytes is cut.
            std::snprintf(expected, sizeof expected, e.message, path.c_str(), reason);
            // Stops check_all at the first entry point that leaves no message, before EXPECT_STREQ
            // reads it.
            ASSERT_NE(quorvel_last_error(), nullptr);
            EXPECT_STREQ(quorvel_last_error(), expected);
        }
    }

    std::filesystem::path dir_;
};

// The parent "none" does not exist, so readers get ENOENT and writers cannot create the file
// either.
TEST_F(FileEntryPoints, MissingFileIsNamedWithTheReason) {
    // Inside a folder that does not exist, so that the writers fail as well.
    check_all((dir_ / "none" / "missing.xml").string(), std::strerror(ENOENT));
}

// Readers and writers are given the folder path itself, and the expected reason is
// strerror(EISDIR).
TEST_F(FileEntryPoints, FolderIsRefusedWithTheReason) {
    check_all((dir_ / "folder").string(), std::strerror(EISDIR));
}

TEST_F(FileEntryPoints, ReadableFileStillOpens) {
    // The folder check must not refuse ordinary files.
    const std::string path = (dir_ / "doc.xml").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<r><a/></r>", f);
    std::fclose(f);
    // quorvel_document_save_file comes last, so the readers see doc.xml as written here before the
    // saver rewrites it.
    for (const char* name : {"quorvel_load_file", "quorvel_parse_file", "quorvel_pull_new_file",
                             "quorvel_iterparse_new_file", "quorvel_document_save_file"}) {
        for (const file_entry& e : kEntries) {
            if (std::strcmp(e.name, name) != 0) continue;
            SCOPED_TRACE(name);
            const int r = e.call(path.c_str());
            // Readers must return kHandle, and the saver must return QUORVEL_OK.
            EXPECT_TRUE(r == kHandle || r == QUORVEL_OK) << r;
        }
    }
}

}  // namespace
