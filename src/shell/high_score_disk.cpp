#include "shell/high_score_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "shell/high_score_file.h"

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

std::string directoryOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<std::size_t>(slash - path));
}

}  // namespace

int readHighScoreFile(const char* path, std::string& data) {
    data.clear();
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? 0 : errno;

    // Only the part before the first end mark is ever read, and never more
    // than the limit, however big the file is.
    constexpr std::size_t chunk = 16 * 1024;
    while (data.size() < highScoreReadLimit) {
        const std::size_t old = data.size();
        const std::size_t want = std::min(chunk, highScoreReadLimit - old);
        data.resize(old + want);
        const ssize_t n = ::read(fd, data.data() + old, want);
        if (n < 0) {
            if (errno == EINTR) {
                data.resize(old);
                continue;
            }
            const int err = errno;
            data.clear();
            ::close(fd);
            return err;
        }
        data.resize(old + static_cast<std::size_t>(n));
        if (n == 0) break;
        const std::size_t mark = data.find(highScoreEndMark, old);
        if (mark != std::string::npos) {
            data.resize(mark);
            break;
        }
    }
    ::close(fd);
    return 0;
}

int replaceFileSafely(const char* path, std::string_view bytes) {
    const std::string temporary = std::string(path) + ".new";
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
    } else if (::rename(temporary.c_str(), path) != 0) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temporary.c_str());
        return err;
    }

    // The rename itself lasts only once the directory is on the disk. A
    // directory we may not open is left to the system: the new table is in
    // place either way.
    const std::string dir = directoryOf(path);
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

}  // namespace zeb
