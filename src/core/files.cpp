// Files opened for the entry points that take a path.
#include "core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/core.h"

std::FILE* quorvel_file_open_read(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    // errno is read at once, before fstat or fclose can change it; 0 stands for success.
    int reason = f ? 0 : errno;
    struct stat info;
    // When fstat itself fails, the stream is kept and returned as an ordinary file.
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

void quorvel_path_normalize(char* path) {
    size_t length = std::strlen(path);
    // The trailing slash is noted before the in-place rewrite can overwrite it.
    bool folder = length && path[length - 1] == '/';
    char* w = path;
    const char* r = path;
    while (*r) {
        while (*r == '/') r++;
        const char* seg = r;
        while (*r && *r != '/') r++;
        size_t n = static_cast<size_t>(r - seg);
        // Empty segments (from repeated, leading or trailing slashes) and "." segments are dropped
        // without writing anything.
        if (!n || (n == 1 && seg[0] == '.')) continue;
        if (n == 2 && seg[0] == '.' && seg[1] == '.') {
            // Backs w to the slash that began the last kept segment, or stops at the start. For
            // "/a/b/../c", w falls from after "b" to the slash before it, so "c" then gives
            // "/a/c".
            while (w > path && *--w != '/') {
            }
            continue;
        }
        *w++ = '/';
        std::memmove(w, seg, n);
        w += n;
    }
    // A path that reduces to nothing, such as "/..", becomes "/".
    if (w == path || folder) *w++ = '/';
    *w = '\0';
}

namespace {

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

char* quorvel_file_uri_of_path(const char* path) {
    if (!path) return nullptr;
    char directory[4096];
    size_t prefix = 0;
    if (path[0] != '/') {
        if (!getcwd(directory, sizeof directory)) return nullptr;
        prefix = std::strlen(directory);
    }
    size_t n = std::strlen(path);
    // The two extra bytes hold the joining slash and the terminating NUL.
    auto* absolute = static_cast<char*>(quorvel_plain_malloc(prefix + n + 2));
    if (!absolute) return nullptr;
    if (prefix) {
        std::memcpy(absolute, directory, prefix);
        absolute[prefix++] = '/';
    }
    std::memcpy(absolute + prefix, path, n + 1);
    quorvel_path_normalize(absolute);
    char* uri = quorvel_file_uri_of_absolute_path(absolute);
    std::free(absolute);
    return uri;
}

char* quorvel_file_uri_of_absolute_path(const char* path) {
    size_t length = std::strlen(path);
    auto* uri = static_cast<char*>(quorvel_plain_malloc(7 + 3 * length + 1));
    if (!uri) return nullptr;
    static const char kHex[] = "0123456789ABCDEF";
    std::memcpy(uri, "file://", 7);
    char* w = uri + 7;
    for (size_t i = 0; i < length; i++) {
        auto ch = static_cast<unsigned char>(path[i]);
        // A URI holds ASCII only: the bytes of other characters are escaped
        // as well as those ASCII reserves or refuses.
        if (ch <= 0x20 || ch >= 0x7F || std::strchr("%#?\\<>\"{}|^`[]", ch)) {
            *w++ = '%';
            *w++ = kHex[ch >> 4];
            *w++ = kHex[ch & 15];
        } else {
            *w++ = static_cast<char>(ch);
        }
    }
    *w = '\0';
    return uri;
}

char* quorvel_file_path_of_uri(const char* uri) {
    if (!uri || std::strncmp(uri, "file:", 5) != 0) return nullptr;
    const char* p = uri + 5;
    if (p[0] == '/' && p[1] == '/') {
        p += 2;
        if (!std::strncmp(p, "localhost", 9)) p += 9;
        if (*p != '/') return nullptr;  // a file on another host
    }
    // This is also reached by "file:" without "//", so "file:p", which has no slash, is refused.
    if (*p != '/') return nullptr;
    bool malformed = false;
    // The malformed flag is dropped, so any failure shows only as NULL.
    return quorvel_percent_decode(p, &malformed);
}

char* quorvel_percent_decode(const char* text, bool* malformed) {
    *malformed = false;
    // Decoding never lengthens text, so its length plus the NUL is enough.
    auto* out = static_cast<char*>(quorvel_plain_malloc(std::strlen(text) + 1));
    if (!out) return nullptr;
    char* w = out;
    for (const char* p = text; *p; p++) {
        if (*p != '%') {
            *w++ = *p;
            continue;
        }
        int high = hex_value(p[1]);
        // p[2] is read only when p[1] is a hex digit, so a "%" just before the NUL never reads
        // past it.
        int low = high < 0 ? -1 : hex_value(p[2]);
        // "%00" is refused because its NUL would end the returned string early.
        if (low < 0 || (!high && !low)) {
            std::free(out);
            *malformed = true;
            return nullptr;
        }
        *w++ = static_cast<char>(high * 16 + low);
        // Steps onto the second digit; the loop's increment then moves past it.
        p += 2;
    }
    *w = '\0';
    return out;
}
