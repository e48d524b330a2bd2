// HS.DAT on the disk: reading a bounded amount of it. It is replaced and
// copied aside through os/safe_file.h.
#pragma once

#include <string>

namespace zeb {

constexpr const char* highScoreName = "HS.DAT";

// Reads the file up to its first end mark, at most highScoreReadLimit
// bytes. A missing file reads as empty, with `found` false. Returns 0 or the
// errno of the failure (a directory in its place gives EISDIR).
int readHighScoreFile(const char* path, std::string& data, bool* found = nullptr);

}  // namespace zeb
