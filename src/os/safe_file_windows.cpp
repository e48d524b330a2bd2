// The safe replace and copy on Windows. rename() there refuses to replace a
// file that exists, so a save goes through MoveFileExW, which replaces it
// in one step once the new file is on the disk.
#include "os/safe_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "os/windows_text.h"

namespace zeb {

namespace {

// Windows cannot open a folder as a file: the errno of the open, made the
// one reading a folder gives on Linux.
int openFailure(const std::wstring& path, int err) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    return err;
}

HANDLE createNew(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
}

bool writeAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD done = 0;
        if (!::WriteFile(h, bytes.data(), want, &done, nullptr)) return false;
        bytes.remove_prefix(done);
    }
    return true;
}

// Writes, forces to the disk and closes `h`: 0, or the errno of the first
// failure (the handle is closed either way).
int finishFile(HANDLE h, std::string_view bytes) {
    int err = 0;
    if (!writeAll(h, bytes) || !::FlushFileBuffers(h)) err = lastErrno();
    if (!::CloseHandle(h) && err == 0) err = lastErrno();
    return err;
}

// Replacing in one step; written through, so the move is on the disk when
// it returns.
int moveOver(const std::wstring& from, const std::wstring& to) {
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return lastErrno();
}

}  // namespace

int openForReading(const char* path) {
    const std::wstring wide = wideText(path);
    const int fd = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) errno = openFailure(wide, errno);
    return fd;
}

std::FILE* openForWriting(const char* path) {
    const std::wstring wide = wideText(path);
    std::FILE* f = ::_wfopen(wide.c_str(), L"wb");
    if (f == nullptr) errno = openFailure(wide, errno);
    return f;
}

std::string linkTarget(const std::string& path) { return path; }

// The read-only attribute is the player's "leave it as it is".
int writeRefusal(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(wideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? EACCES : 0;
}

int replaceFileSafely(const char* path, std::string_view bytes) {
    const std::string target = linkTarget(path);
    if (const int refusal = writeRefusal(target); refusal != 0) return refusal;
    const std::wstring wideTarget = wideText(target);
    const std::wstring temporary = wideText(target + ".new");
    // A temporary file left by a crash is replaced.
    if (!::DeleteFileW(temporary.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return lastErrno();
    const HANDLE h = createNew(temporary);
    if (h == INVALID_HANDLE_VALUE) return lastErrno();
    int err = finishFile(h, bytes);
    if (err == 0) err = moveOver(temporary, wideTarget);
    if (err != 0) ::DeleteFileW(temporary.c_str());
    return err;
}

int copyAside(const char* path, const char* suffix, std::string& kept) {
    const std::string target = linkTarget(path);
    const HANDLE in =
        ::CreateFileW(wideText(target).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return lastErrno();
    HANDLE out = INVALID_HANDLE_VALUE;
    int err = 0;
    for (int n = 0; n < 1000 && out == INVALID_HANDLE_VALUE; ++n) {
        kept = target;
        kept += suffix;
        if (n > 0) {
            kept += '.';
            kept += std::to_string(n);
        }
        out = createNew(wideText(kept));
        if (out == INVALID_HANDLE_VALUE) {
            err = lastErrno();
            if (err != EEXIST) break;
        }
    }
    if (out == INVALID_HANDLE_VALUE) {
        ::CloseHandle(in);
        return err;
    }

    err = 0;
    char buffer[16 * 1024];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(in, buffer, sizeof buffer, &n, nullptr)) {
            err = lastErrno();
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, std::string_view(buffer, n))) {
            err = lastErrno();
            break;
        }
    }
    if (err == 0) err = finishFile(out, {});
    else ::CloseHandle(out);
    ::CloseHandle(in);
    if (err != 0) ::DeleteFileW(wideText(kept).c_str());
    return err;
}

bool isRegularFile(const char* path) {
    const DWORD attributes = ::GetFileAttributesW(wideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::FILE* createBeside(const std::string& target, std::string& name) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned seed = static_cast<unsigned>(::GetTickCount()) * 2654435761u ^
                    static_cast<unsigned>(::GetCurrentProcessId());
    int err = EEXIST;
    for (int attempt = 0; attempt < 1000 && err == EEXIST; ++attempt) {
        name = target + ".";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 1103515245u + 12345u;
            name += letters[(seed >> 16) % (sizeof letters - 1)];
        }
        const HANDLE h = createNew(wideText(name));
        if (h == INVALID_HANDLE_VALUE) {
            err = lastErrno();
            continue;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
        std::FILE* f = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
        if (f != nullptr) return f;
        err = errno != 0 ? errno : EIO;
        if (fd >= 0) ::_close(fd);
        else ::CloseHandle(h);
        ::DeleteFileW(wideText(name).c_str());
        break;
    }
    name.clear();
    errno = err;
    return nullptr;
}

int renameOver(const char* from, const char* to) { return moveOver(wideText(from), wideText(to)); }

}  // namespace zeb
