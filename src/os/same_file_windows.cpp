// A file's identity on Windows: the volume it is on and its index there,
// which every name of the file (a link, a short 8.3 name, another case of
// its letters) shares.
#include "os/same_file.h"

#include "os/windows_text.h"

namespace zeb {

namespace {

bool identify(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
    // No access asked: the file's information needs none, and a file open
    // elsewhere can still be looked at.
    const HANDLE h = ::CreateFileW(wideText(path).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    return ok;
}

}  // namespace

bool sameFile(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION ia;
    BY_HANDLE_FILE_INFORMATION ib;
    return identify(a, ia) && identify(b, ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

}  // namespace zeb
