// HS.DAT on the disk: reading a bounded amount of it, and replacing it so
// that a crash at any moment leaves either the old or the new table.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

constexpr const char* highScorePath = "HS.DAT";

// Reads the file up to its first end mark, at most highScoreReadLimit
// bytes. A missing file reads as empty. Returns 0 or the errno of the
// failure.
int readHighScoreFile(const char* path, std::string& data);

// Writes `bytes` to "<path>.new" in the same directory, forces it to the
// disk and renames it over `path` in one step, then forces the directory.
// Returns 0 or the errno of the failure; on a failure before the rename the
// old file is untouched and the temporary file is removed.
int replaceFileSafely(const char* path, std::string_view bytes);

}  // namespace zeb
