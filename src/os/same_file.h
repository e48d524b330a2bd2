// Whether two names are one file, as the system knows its files: a link,
// another path or another spelling of the same path is the same file.
#pragma once

namespace zeb {

// Both exist and are one file on the disk: the same device and inode, or on
// Windows the same volume serial number and file index.
bool sameFile(const char* a, const char* b);

}  // namespace zeb
