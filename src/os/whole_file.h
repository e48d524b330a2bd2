// Reading a file whole: the scripts, the settings file, HS.DAT and the
// page's dumps all come in through here, so a signal, a short read or a
// file far bigger than expected is handled the same way everywhere.
#pragma once

#include <cstddef>
#include <string>

namespace zeb {

constexpr std::size_t noReadLimit = static_cast<std::size_t>(-1);

// Reads the file `path` into `data`: the whole of it, or its first `limit`
// bytes, stopping before the first byte `endMark` when that is 0-255 (HS.DAT
// ends at its mark, whatever follows). Returns 0, or the errno of the
// failure (ENOENT: no such file; EISDIR: a folder in its place), and then
// `data` is empty.
int readWholeFile(const char* path, std::string& data, std::size_t limit = noReadLimit,
                  int endMark = -1);

}  // namespace zeb
