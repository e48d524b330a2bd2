/*
 * Reads a file in 16 KiB chunks into a growing string, stopping at a byte limit or an optional end
 * byte.
 */
#include "os/whole_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os/safe_file.h"

namespace zeb {

int readWholeFile(const char* path, std::string& data, std::size_t limit, int endMark) {
    data.clear();
    const int fd = openForReading(path);
    if (fd < 0) return errno;
    constexpr std::size_t chunk = 16 * 1024;
    int err = 0;
    while (data.size() < limit) {
        const std::size_t old = data.size();
        // Clamped so data never passes limit: with limit 20000, the reads ask for 16384, then
        // 3616.
        const std::size_t want = std::min(chunk, limit - old);
        data.resize(old + want);
        const ssize_t n = ::read(fd, data.data() + old, want);
        if (n < 0) {
            data.resize(old);
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        data.resize(old + static_cast<std::size_t>(n));
        if (n == 0) break;
        if (endMark >= 0 && endMark <= 255) {
            // The search starts at old, since the earlier bytes were already searched.
            const std::size_t mark = data.find(static_cast<char>(endMark), old);
            if (mark != std::string::npos) {
                data.resize(mark);
                break;
            }
        }
    }
    ::close(fd);
    // A failure empties data, so a caller never sees part of a file.
    if (err != 0) data.clear();
    return err;
}

}  // namespace zeb
