// Standard output and error of the Windows program, which is of the
// desktop's kind so that a double-click opens no console window. A terminal
// that starts it hands it nothing: it attaches to the terminal's console.
// Started from the desktop there is nowhere to write, so what goes to
// standard error is kept in a temporary file (gone with the program) and
// shown in a message box as the program ends.
#include "os/console.h"

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os/windows_text.h"

namespace zeb {

namespace {

// Where standard error is kept when there is no console; nothing else
// reads it.
HANDLE keptProblems = INVALID_HANDLE_VALUE;

// A handle the program was given: a console, a file or a pipe.
bool given(DWORD which) {
    const HANDLE h = ::GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Points the standard stream of descriptor `number` (1 or 2) at `h`, which
// it takes, writing in binary. The C library leaves the streams of a
// program started without handles bound to no descriptor, and freopen
// will not always reopen such a stream: the descriptor is made here and
// the stream bound to it.
bool bindStream(std::FILE* stream, int number, DWORD which, HANDLE h) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        return false;
    }
    const bool ok = ::_dup2(fd, number) == 0;
    ::_close(fd);
    if (!ok) return false;
#ifdef _UCRT
    if (std::freopen("NUL", "wb", stream) == nullptr || ::_fileno(stream) != number) return false;
#else
    std::fflush(stream);
    stream->_file = number;
#endif
    ::_setmode(number, _O_BINARY);
    ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(number)));
    return true;
}

bool bindToConsole(std::FILE* stream, int number, DWORD which) {
    const HANDLE h =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    return h != INVALID_HANDLE_VALUE && bindStream(stream, number, which, h);
}

void showProblems() {
    if (keptProblems == INVALID_HANDLE_VALUE) return;
    std::fflush(stderr);
    std::string text;
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(keptProblems, start, nullptr, FILE_BEGIN)) {
        char buffer[4096];
        DWORD n = 0;
        while (text.size() < 64 * 1024 &&
               ::ReadFile(keptProblems, buffer, sizeof buffer, &n, nullptr) && n > 0)
            text.append(buffer, n);
    }
    ::CloseHandle(keptProblems);
    keptProblems = INVALID_HANDLE_VALUE;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) return;
    ::MessageBoxW(nullptr, wideText(text).c_str(), L"Zeb",
                  MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TASKMODAL);
}

// A fault stops the program with abort(): its line is shown first.
void showProblemsAndStop(int) {
    showProblems();
    std::_Exit(3);
}

// Standard error into a temporary file that goes when the program ends,
// however it ends.
void keepProblems() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"zeb", 0, name) == 0)
        return;
    const HANDLE h = ::CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    HANDLE writer = INVALID_HANDLE_VALUE;
    if (!::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &writer, 0, FALSE,
                           DUPLICATE_SAME_ACCESS) ||
        !bindStream(stderr, 2, STD_ERROR_HANDLE, writer)) {
        ::CloseHandle(h);
        return;
    }
    keptProblems = h;
    std::atexit(showProblems);
    std::signal(SIGABRT, showProblemsAndStop);
}

}  // namespace

bool connectToTerminal() {
    const bool output = given(STD_OUTPUT_HANDLE);
    const bool errors = given(STD_ERROR_HANDLE);
    bool attached = false;
    if ((!output || !errors) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        attached = true;
        if (!output) bindToConsole(stdout, 1, STD_OUTPUT_HANDLE);
        if (!errors) bindToConsole(stderr, 2, STD_ERROR_HANDLE);
    }
    // The same bytes as on Linux: a line ends in a line feed alone (which a
    // console shows as a new line all the same).
    if (output) ::_setmode(::_fileno(stdout), _O_BINARY);
    if (errors) ::_setmode(::_fileno(stderr), _O_BINARY);
    if (!errors && !attached) keepProblems();
    return output || errors || attached;
}

}  // namespace zeb
