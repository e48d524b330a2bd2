// Files the player keeps (HS.DAT, the settings, a recording) replaced so
// that a crash or a full disk at any moment leaves the old file or the new
// one whole, and never behind the player's back: a symbolic link stays a
// link, a read-only file stays as it is, a copy never overwrites another.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

// open(2) for reading, close-on-exec, tried again when a signal cuts it
// short. The descriptor, or -1 with errno set.
int openForReading(const char* path);

// The file a save of `path` replaces: `path` itself, or the file its
// symbolic links lead to (which need not exist yet).
std::string linkTarget(const std::string& path);

// Why a file that exists may not be written (EACCES: no write permission
// for us, or none for anybody, since root may write anything; EROFS), or 0.
int writeRefusal(const std::string& path);

// Writes `bytes` to "<target>.new" beside the file `path` stands for (see
// linkTarget), forces it to the disk and renames it over that file in one
// step, then forces the directory. A file writeRefusal refuses is left as
// it is. Returns 0 or the errno of the failure; on a failure before the
// rename the old file is untouched and the temporary file is removed.
int replaceFileSafely(const char* path, std::string_view bytes);

// Copies the whole file `path` (through its links) beside it as
// "<target><suffix>", or "<suffix>.1", "<suffix>.2", ... when that name is
// taken: an earlier copy is never overwritten. `kept` gets the copy's name.
// Returns 0 or the errno of the failure, leaving no partial copy behind.
int copyAside(const char* path, const char* suffix, std::string& kept);

}  // namespace zeb
