// Files opened for the entry points that take a path.
#include "core/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/core.h"

std::FILE* quorvel_file_open_read(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    int reason = f ? 0 : errno;
    struct stat info;
    if (f && fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(f);
        f = nullptr;
        reason = EISDIR;
    }
    if (!f) quorvel_set_last_errorf("cannot open file '%s': %s", path, std::strerror(reason));
    return f;
}

const char* quorvel_file_unreadable(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return std::strerror(errno);
    struct stat info;
    const bool folder = fstat(fileno(f), &info) == 0 && S_ISDIR(info.st_mode);
    std::fclose(f);
    return folder ? std::strerror(EISDIR) : nullptr;
}
