#include "shell/high_score_disk.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "os/safe_file.h"
#include "shell/high_score_file.h"

namespace zeb {

int readHighScoreFile(const char* path, std::string& data, bool* found) {
    data.clear();
    if (found != nullptr) *found = false;
    const int fd = openForReading(path);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    if (found != nullptr) *found = true;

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

}  // namespace zeb
