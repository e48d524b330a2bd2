/*
 * Compares two paths by device and inode after stat, so links match.
 */
#include "os/same_file.h"

#include <sys/stat.h>

namespace zeb {

bool sameFile(const char* a, const char* b) {
    struct stat sa;
    struct stat sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace zeb
