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
