// The per-thread resource policy: which files the loaders may read on
// behalf of an expression, a schema or a document (doc(), unparsed-text(),
// json-doc(), RELAX NG include and externalRef, XInclude's own reading) and
// whether expressions see the process environment. Files a caller names
// itself (quorvel_parse_file and the other *_file entry points) are not
// subject to it.
#pragma once

#include <cstddef>
#include <cstdint>

// How a resource read ended. Every outcome but kResourceRead leaves errno
// set, so a caller may print strerror(errno) as the reason; for
// kResourceRefused errno is EACCES, but callers should name the policy.
enum quorvel_resource_read {
    kResourceRead,
    kResourceRefused,     // the thread's policy does not allow the path
    kResourceNotRegular,  // a directory, device, pipe or socket
    kResourceTooLarge,    // more bytes than the limit (errno EFBIG)
    kResourceNoMemory,
    kResourceUnreadable,  // missing or unreadable: errno says why
};

// The most any loader reads of one resource unless it has a tighter budget.
constexpr size_t kResourceMaxBytes = size_t(1) << 30;

// Reads a whole regular file as the calling thread's policy allows: a
// malloc'd buffer with a NUL after the bytes (free with std::free) and the
// byte count in *length, or NULL. Only regular files are read, at most
// limit bytes (a file that grows past it while read counts as too large).
char* quorvel_resource_read_file(const char* path, size_t limit, size_t* length, quorvel_resource_read* outcome);

// As quorvel_resource_read_file, whatever the policy: for files the caller
// named itself.
char* quorvel_file_read(const char* path, size_t limit, size_t* length, quorvel_resource_read* outcome);

// read() calls the file reader made on this thread: the cost tests read
// it (a file of the wrong type must be refused before any).
extern thread_local uint64_t resource_read_calls;

// Whether expressions may read the process environment.
bool quorvel_resource_environment_allowed();
