// Fuzz target for the parse of a file. quorvel_parse_file reads a regular
// file where the document parser keeps its working copy and parses it there,
// with no untouched copy beside it, and parses the file again the usual way
// when that parse needs one. Whichever way it went, the file's parse must be
// the parse of the same bytes in memory: the same status, the same message
// (but for the file name the file's adds) and place, and for a document the
// same tree, text flags, positions, prolog and written text.
// Input: the document, written to a file of this process (a memfd, read by
// its /proc/self/fd path, or a temporary file) that every run reuses.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_input.h"
#include "tree_description.h"

namespace {

// The file every run writes its input to.
class input_file {
public:
    input_file() {
        fd_ = memfd_create("quorvel-fuzz-parse-file", MFD_CLOEXEC);
        path_ = fd_ >= 0 ? "/proc/self/fd/" + std::to_string(fd_) : fuzz::temp_path("parse-file");
    }
    const std::string& path() const { return path_; }
    bool write(const uint8_t* data, size_t size) {
        if (fd_ < 0) return fuzz::write_file(path_, std::string(reinterpret_cast<const char*>(data), size));
        if (ftruncate(fd_, 0) != 0) return false;
        for (size_t done = 0; done < size;) {
            ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
    std::string path_;
};

struct outcome {
    quorvel_document* doc = nullptr;
    int status = 0;
    std::string error;
    int line = 0, column = 0;
};

void finish(outcome* o) {
    if (!o->doc) {
        const char* error = quorvel_last_error();
        o->error = error ? error : "(none)";
        quorvel_last_error_position(&o->line, &o->column);
    }
}

// What of the document its tree does not show: the prolog's settings and
// the internal subset as written.
std::string prolog(quorvel_document* doc) {
    std::string out;
    fuzz::put(out, quorvel_document_version(doc));
    fuzz::put(out, quorvel_document_encoding(doc));
    fuzz::put(out, static_cast<uint64_t>(quorvel_document_standalone(doc) + 1));
    if (quorvel_doctype* doctype = quorvel_document_internal_subset(doc)) {
        fuzz::put(out, quorvel_doctype_get_name(doctype));
        fuzz::put(out, quorvel_doctype_get_internal_subset(doctype));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static input_file* file = new input_file;  // never freed: every run reuses it
    fuzz::warm_thread();
    if (!file->write(data, size)) return 0;
    // An empty input is still text, not a NULL argument.
    const char* text = size ? reinterpret_cast<const char*>(data) : "";
    const std::string& path = file->path();
    outcome from_file, from_memory;
    from_file.doc = quorvel_parse_file(path.c_str(), &from_file.status);
    finish(&from_file);
    from_memory.doc = quorvel_parse_string(text, size, &from_memory.status);
    finish(&from_memory);

    if (from_file.status != from_memory.status || !from_file.doc != !from_memory.doc)
        fuzz::fail("status %d from the file, %d from memory (%s / %s)", from_file.status, from_memory.status,
                   from_file.doc ? "a document" : from_file.error.c_str(),
                   from_memory.doc ? "a document" : from_memory.error.c_str());
    if (!from_file.doc) {
        // Only a malformed document's message names the file; the message
        // is clipped to the room the thread's error text has (511 bytes).
        std::string expected = from_memory.error;
        if (from_memory.status == QUORVEL_ERR_PARSE) expected += " in file '" + path + "'";
        if (from_file.error != expected.substr(0, from_file.error.size() >= 511 ? 511 : std::string::npos))
            fuzz::fail("the file's message \"%s\" is not \"%s\"", from_file.error.c_str(), expected.c_str());
        if (from_file.line != from_memory.line || from_file.column != from_memory.column)
            fuzz::fail("the file's error at %d:%d, memory's at %d:%d", from_file.line, from_file.column,
                       from_memory.line, from_memory.column);
        return 0;
    }
    const std::string a = fuzz::describe(from_file.doc) + prolog(from_file.doc);
    const std::string b = fuzz::describe(from_memory.doc) + prolog(from_memory.doc);
    if (a != b) fuzz::fail("the file's document differs:\n%s\nfrom memory:\n%s", a.c_str(), b.c_str());
    quorvel_document_free(from_file.doc);
    quorvel_document_free(from_memory.doc);
    return 0;
}
