// Files the player keeps (HS.DAT, the settings, a recording) replaced so
// that a crash or a full disk at any moment leaves the old file or the new
// one whole, and never behind the player's back: a symbolic link stays a
// link, a read-only file stays as it is, a copy never overwrites another.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zeb {

// open(2) for reading, close-on-exec (on Windows: in binary, not inherited),
// tried again when a signal cuts it short. The descriptor, or -1 with errno
// set (on Windows a folder fails here with EISDIR, as reading it does on
// Linux).
int openForReading(const char* path);

// fopen(path, "wb"): the file made or emptied for writing, in binary.
// nullptr with errno set (EISDIR for a folder, on every system).
std::FILE* openForWriting(const char* path);

// The file a save of `path` replaces: `path` itself, or the file its
// symbolic links lead to (which need not exist yet). Windows' links are
// left to Windows: there it is `path`.
std::string linkTarget(const std::string& path);

// Why a file that exists may not be written (EACCES: no write permission
// for us, or none for anybody, since root may write anything, or on
// Windows the read-only attribute; EROFS), or 0.
int writeRefusal(const std::string& path);

// Writes `bytes` to "<target>.new" beside the file `path` stands for (see
// linkTarget), forces it to the disk and renames it over that file in one
// step (on Windows MoveFileExW, which replaces where rename(2) would not),
// then forces the directory. A file writeRefusal refuses is left as
// it is. Returns 0 or the errno of the failure; on a failure before the
// rename the old file is untouched and the temporary file is removed.
int replaceFileSafely(const char* path, std::string_view bytes);

// Copies the whole file `path` (through its links) beside it as
// "<target><suffix>", or "<suffix>.1", "<suffix>.2", ... when that name is
// taken: an earlier copy is never overwritten. `kept` gets the copy's name.
// Returns 0 or the errno of the failure, leaving no partial copy behind.
int copyAside(const char* path, const char* suffix, std::string& kept);

// An existing regular file at `path` (through its links).
bool isRegularFile(const char* path);

// A new file beside `target`, "<target>.XXXXXX" with a part of its own that
// no file there has, open for writing (in binary). nullptr with errno set;
// `name` gets its name, or "".
std::FILE* createBeside(const std::string& target, std::string& name);

// `from` renamed over `to` in one step: `to`, when it exists, is replaced
// whole. Returns 0 or the errno of the failure.
int renameOver(const char* from, const char* to);

}  // namespace zeb
