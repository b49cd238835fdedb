// Opening files for the entry points that take a path, with messages that
// name the path and the system's reason.
#pragma once

#include <cstdio>

// Opens path for reading ("rb"). fopen opens a folder too and leaves the
// failure to the first read, so a folder is refused here. On failure: NULL,
// with "cannot open file '<path>': <the system's reason>" in the thread's
// last-error text.
std::FILE* quorvel_file_open_read(const char* path);
// NULL when path opens for reading and is not a folder, else the system's
// reason ("No such file or directory", "Is a directory", ...), for callers
// that word the message themselves. Nothing is recorded.
const char* quorvel_file_unreadable(const char* path);

// The absolute file: URI of a file path: "file://" and the path (a relative
// one taken from the working directory) with its "." and ".." segments
// resolved, percent-encoding the bytes a URI may not hold as they stand
// (space, "%", "#", "?", controls, ...). malloc'd (free with std::free);
// NULL when memory runs out or the working directory cannot be had.
char* quorvel_file_uri_of_path(const char* path);
// The file path a file: URI names ("file:///p", "file://localhost/p",
// "file:/p"), percent-decoded; malloc'd. NULL for another scheme, a file on
// another host, a malformed escape or an escaped NUL, or no memory.
char* quorvel_file_path_of_uri(const char* uri);
