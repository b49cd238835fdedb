// The per-thread resource policy and the one file reader every loader of
// resources goes through.
//
// A confined thread reads only files below its base folder. The path is
// first resolved with realpath (which follows "..", symbolic links and
// relative paths the way the kernel would) and must lie below the base,
// itself resolved when the policy was set. The file is then opened by
// walking the resolved path one component at a time from the base with
// O_NOFOLLOW, so a symbolic link put in place after the check is refused
// rather than followed out of the folder.
#include "core/resource_policy.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/core.h"

thread_local uint64_t resource_read_calls = 0;

namespace {

constinit thread_local int g_resource_policy = QUORVEL_RESOURCES_ALL;

// The resolved base folder of a confined thread (malloc'd), kept as the
// thread's value of a key whose destructor frees it when the thread ends.
pthread_key_t g_base_key;
pthread_once_t g_base_key_once = PTHREAD_ONCE_INIT;
bool g_base_key_ok = false;

void make_base_key() { g_base_key_ok = pthread_key_create(&g_base_key, &std::free) == 0; }

struct base_folder {
    const char* path;
    size_t length;
};

// The calling thread's base folder; only read while the policy is CONFINED,
// which is set only after the key holds a base.
base_folder current_base() {
    const char* path = static_cast<const char*>(pthread_getspecific(g_base_key));
    return {path, path ? std::strlen(path) : 0};
}

constexpr int kPlainOpen = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Whether a resolved path is the base folder or lies below it.
bool within_base(const base_folder& b, const char* resolved) {
    if (b.length == 1) return resolved[0] == '/';  // the base is the root folder
    return !std::strncmp(resolved, b.path, b.length) && (resolved[b.length] == '/' || resolved[b.length] == '\0');
}

// For a path realpath cannot resolve: whether its folder lies within the
// base, so that a missing file inside reads as missing and one outside as
// refused, telling nothing about what exists outside.
bool folder_within_base(const base_folder& b, const char* path) {
    const char* slash = std::strrchr(path, '/');
    char* folder;
    if (!slash) {
        folder = realpath(".", nullptr);
    } else {
        size_t n = slash == path ? 1 : static_cast<size_t>(slash - path);
        char copy[PATH_MAX];
        if (n >= sizeof copy) return false;
        std::memcpy(copy, path, n);
        copy[n] = '\0';
        folder = realpath(copy, nullptr);
    }
    bool inside = folder && within_base(b, folder);
    std::free(folder);
    return inside;
}

// Opens a resolved path below the base one component at a time, never
// following a symbolic link. -1 with errno set; *refused when a component
// turned out to be a link.
int open_beneath(const base_folder& b, char* resolved, bool* refused) {
    char* rest = resolved + (b.length == 1 ? 1 : b.length);
    while (*rest == '/') rest++;
    int dir = ::open(b.path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    if (!*rest) {  // the base folder itself: never a regular file
        int fd = ::openat(dir, ".", kPlainOpen);
        int e = errno;
        ::close(dir);
        errno = e;
        return fd;
    }
    for (;;) {
        char* slash = std::strchr(rest, '/');
        if (slash) *slash = '\0';
        int fd = slash ? ::openat(dir, rest, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : ::openat(dir, rest, kPlainOpen | O_NOFOLLOW);
        int e = errno;
        ::close(dir);
        if (fd < 0) {
            // A link where the resolved path had a folder or the file: the
            // tree changed under us; the link is not followed.
            if (e == ELOOP || (slash && e == ENOTDIR)) {
                *refused = true;
                e = EACCES;
            }
            errno = e;
            return -1;
        }
        if (!slash) return fd;
        dir = fd;
        rest = slash + 1;
        while (*rest == '/') rest++;
    }
}

// Opens a path for reading as the thread's policy allows; -1 with errno set.
int open_resource(const char* path, bool* refused) {
    *refused = false;
    switch (g_resource_policy) {
    case QUORVEL_RESOURCES_ALL: return ::open(path, kPlainOpen);
    case QUORVEL_RESOURCES_CONFINED: break;
    default:
        *refused = true;
        errno = EACCES;
        return -1;
    }
    const base_folder b = current_base();
    if (!b.path) {  // cannot happen: confined threads have a base
        *refused = true;
        errno = EACCES;
        return -1;
    }
    char* resolved = path[0] ? realpath(path, nullptr) : nullptr;
    if (!resolved) {
        int e = path[0] ? errno : ENOENT;
        if (e != ENOMEM && !folder_within_base(b, path)) {
            *refused = true;
            e = EACCES;
        }
        errno = e;
        return -1;
    }
    if (!within_base(b, resolved)) {
        std::free(resolved);
        *refused = true;
        errno = EACCES;
        return -1;
    }
    int fd = open_beneath(b, resolved, refused);
    int e = errno;
    std::free(resolved);
    errno = e;
    return fd;
}

// Reads an open file whole; closes it. NULL with errno and *outcome set.
char* read_open_file(int fd, size_t limit, size_t* length, quorvel_resource_read* outcome) {
    struct stat st;
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;  // bytes of data, one of them kept for the NUL
    quorvel_resource_read result = kResourceRead;
    if (::fstat(fd, &st) != 0) {
        result = kResourceUnreadable;
    } else if (!S_ISREG(st.st_mode)) {
        // A device may never end and a pipe may block: only plain files.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        result = kResourceNotRegular;
    } else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) {
        errno = EFBIG;
        result = kResourceTooLarge;
    } else {
        capacity = static_cast<size_t>(st.st_size) + 1;
        data = static_cast<char*>(std::malloc(capacity));
        if (!data) {
            errno = ENOMEM;
            result = kResourceNoMemory;
        }
    }
    while (result == kResourceRead) {
        if (size + 1 == capacity) {
            // Full: the file may have grown since fstat (or reports no size,
            // as files under /proc do).
            if (size >= limit) {
                char extra;
                resource_read_calls++;
                ssize_t n = ::read(fd, &extra, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    result = kResourceUnreadable;
                } else if (n > 0) {
                    errno = EFBIG;
                    result = kResourceTooLarge;
                }
                break;
            }
            size_t payload = size < 2048 ? 4096 : size * 2;
            if (payload > limit) payload = limit;
            char* grown = static_cast<char*>(std::realloc(data, payload + 1));
            if (!grown) {
                errno = ENOMEM;
                result = kResourceNoMemory;
                break;
            }
            data = grown;
            capacity = payload + 1;
        }
        resource_read_calls++;
        ssize_t n = ::read(fd, data + size, capacity - 1 - size);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = kResourceUnreadable;
        } else if (n == 0) {
            break;
        } else {
            size += static_cast<size_t>(n);
        }
    }
    int e = errno;
    ::close(fd);
    *outcome = result;
    if (result != kResourceRead) {
        std::free(data);
        errno = e;
        return nullptr;
    }
    data[size] = '\0';
    *length = size;
    return data;
}

}  // namespace

char* quorvel_resource_read_file(const char* path, size_t limit, size_t* length, quorvel_resource_read* outcome) {
    *length = 0;
    bool refused = false;
    int fd = open_resource(path, &refused);
    if (fd < 0) {
        *outcome = refused ? kResourceRefused : errno == ENOMEM ? kResourceNoMemory : kResourceUnreadable;
        return nullptr;
    }
    return read_open_file(fd, limit, length, outcome);
}

char* quorvel_file_read(const char* path, size_t limit, size_t* length, quorvel_resource_read* outcome) {
    *length = 0;
    int fd = ::open(path, kPlainOpen);
    if (fd < 0) {
        *outcome = errno == ENOMEM ? kResourceNoMemory : kResourceUnreadable;
        return nullptr;
    }
    return read_open_file(fd, limit, length, outcome);
}

bool quorvel_resource_environment_allowed() { return g_resource_policy == QUORVEL_RESOURCES_ALL; }

extern "C" {

QUORVEL_API quorvel_status quorvel_set_resource_policy(int policy, const char* base_folder) {
    if (policy != QUORVEL_RESOURCES_ALL && policy != QUORVEL_RESOURCES_CONFINED && policy != QUORVEL_RESOURCES_NONE) {
        quorvel_set_last_errorf("resource policy: unknown policy %d", policy);
        return QUORVEL_ERR_INVALID_ARGUMENT;
    }
    char* resolved = nullptr;
    if (policy == QUORVEL_RESOURCES_CONFINED) {
        if (!base_folder) {
            quorvel_set_last_error("resource policy: a confined policy needs a base folder");
            return QUORVEL_ERR_NULL_ARGUMENT;
        }
        struct stat st;
        resolved = base_folder[0] ? realpath(base_folder, nullptr) : nullptr;
        if (!resolved || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
            bool memory = !resolved && errno == ENOMEM;
            std::free(resolved);
            if (memory) return QUORVEL_ERR_MEMORY;
            quorvel_set_last_errorf("resource policy: '%.400s' is not an existing folder", base_folder);
            return QUORVEL_ERR_INVALID_ARGUMENT;
        }
    }
    pthread_once(&g_base_key_once, &make_base_key);
    if (!g_base_key_ok) {
        std::free(resolved);
        return QUORVEL_ERR_MEMORY;
    }
    void* previous = pthread_getspecific(g_base_key);
    if (pthread_setspecific(g_base_key, resolved) != 0) {
        std::free(resolved);
        return QUORVEL_ERR_MEMORY;
    }
    std::free(previous);
    g_resource_policy = policy;
    return QUORVEL_OK;
}

QUORVEL_API int quorvel_get_resource_policy(void) { return g_resource_policy; }

}  // extern "C"
