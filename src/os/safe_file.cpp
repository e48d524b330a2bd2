#include "os/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zeb {

namespace {

// Closes fd without disturbing the errno of the failure being reported.
void closeQuietly(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

int openForReading(const char* path) {
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::FILE* openForWriting(const char* path) { return std::fopen(path, "wb"); }

std::string linkTarget(const std::string& path) {
    std::string target = path;
    // As many links as the system itself follows before it gives up.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), next.data(), next.size());
        if (n < 0 || static_cast<std::size_t>(n) >= next.size()) return target;
        next.resize(static_cast<std::size_t>(n));
        // A relative link is relative to the directory the link lies in.
        if (!next.empty() && next[0] != '/' && target.find('/') != std::string::npos)
            next = directoryOf(target) + "/" + next;
        target = next;
    }
    return target;
}

// Root may write anything, so the file's own write bits count too: a file
// the player made read-only stays as it is.
int writeRefusal(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    if (::access(path.c_str(), W_OK) != 0) return errno == EACCES || errno == EROFS ? errno : 0;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
}

int replaceFileSafely(const char* path, std::string_view bytes) {
    const std::string target = linkTarget(path);
    if (const int refusal = writeRefusal(target); refusal != 0) return refusal;
    const std::string temporary = target + ".new";
    // A temporary file left by a crash is replaced; O_EXCL then makes sure
    // nothing is written through a link someone put in its place.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return errno;
    int fd;
    do {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;

    int err = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        err = errno;
        closeQuietly(fd);
    } else if (::close(fd) != 0) {
        err = errno;
    } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temporary.c_str());
        return err;
    }

    // The rename itself lasts only once the directory is on the disk. A
    // directory we may not open is left to the system: the new table is in
    // place either way.
    const std::string dir = directoryOf(target);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    if (::fsync(dirFd) != 0 && errno != EINVAL) {
        err = errno;
        closeQuietly(dirFd);
        return err;
    }
    ::close(dirFd);
    return 0;
}

int copyAside(const char* path, const char* suffix, std::string& kept) {
    const std::string target = linkTarget(path);
    const int in = openForReading(target.c_str());
    if (in < 0) return errno;
    int out = -1;
    for (int n = 0; n < 1000 && out < 0; ++n) {
        kept = target;
        kept += suffix;
        if (n > 0) {
            kept += '.';
            kept += std::to_string(n);
        }
        do {
            out = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (out < 0 && errno == EINTR);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }

    int err = 0;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 ||
            (n > 0 && !writeAll(out, std::string_view(buffer, static_cast<std::size_t>(n))))) {
            err = errno;
            break;
        }
        if (n == 0) break;
    }
    if (err == 0 && ::fsync(out) != 0) err = errno;
    if (err != 0) closeQuietly(out);
    else if (::close(out) != 0) err = errno;
    ::close(in);
    if (err != 0) ::unlink(kept.c_str());
    return err;
}

bool isRegularFile(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* createBeside(const std::string& target, std::string& name) {
    name = target + ".XXXXXX";
    const int fd = ::mkstemp(name.data());
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        const int err = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.c_str());
        }
        name.clear();
        errno = err;
    }
    return f;
}

int renameOver(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : errno; }

}  // namespace zeb
