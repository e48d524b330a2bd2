#include "shell/high_score_disk.h"

#include <cerrno>

#include "os/whole_file.h"
#include "shell/high_score_file.h"

namespace zeb {

int readHighScoreFile(const char* path, std::string& data, bool* found) {
    // Only the part before the first end mark is ever read, and never more
    // than the limit, however big the file is.
    const int err = readWholeFile(path, data, highScoreReadLimit, highScoreEndMark);
    if (found != nullptr) *found = err != ENOENT;
    return err == ENOENT ? 0 : err;
}

}  // namespace zeb
