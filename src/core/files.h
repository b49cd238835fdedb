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

// Normalizes an absolute path in place: repeated slashes become one, "."
// segments go and ".." segments take the segment before them (none above
// the root); a path naming a folder keeps its trailing slash. The path is
// taken as it stands: percent-escapes are no concern of a path.
void quorvel_path_normalize(char* path);
// The absolute file: URI of a file path: "file://" and the path (a relative
// one taken from the working directory) with its "." and ".." segments
// resolved, percent-encoding the bytes a URI may not hold as they stand
// (space, "%", "#", "?", controls, every byte of a non-ASCII character,
// ...). malloc'd (free with std::free); NULL when memory runs out or the
// working directory cannot be had. "./" gives the working directory's URI,
// with its trailing slash.
char* quorvel_file_uri_of_path(const char* path);
// As quorvel_file_uri_of_path for a path already absolute and normalized:
// "file://" and the path percent-encoded. NULL when memory runs out.
char* quorvel_file_uri_of_absolute_path(const char* path);
// The file path a file: URI names ("file:///p", "file://localhost/p",
// "file:/p"), percent-decoded; malloc'd. NULL for another scheme, a file on
// another host, a malformed escape or an escaped NUL, or no memory.
char* quorvel_file_path_of_uri(const char* uri);
// text with its percent-escapes decoded (a URI reference read as the path
// it names); malloc'd. NULL with *malformed set for an escape that is not
// "%" and two hexadecimal digits or that stands for NUL; NULL alone when
// memory runs out.
char* quorvel_percent_decode(const char* text, bool* malformed);
