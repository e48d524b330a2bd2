// Starts a program as the desktop does when a player double-clicks it: no
// console and no standard handles, nothing inherited. The Windows checks run
// zeb.exe through it to see where it keeps its files and how it tells a
// problem with nowhere to write.
//   desktop_start.exe PROGRAM [ARGUMENT]...   exits with the program's status
#include <windows.h>

#include <cwchar>
#include <string>

int main() {
    // The command line after this program's own name, as it was given.
    const wchar_t* line = ::GetCommandLineW();
    bool quoted = false;
    for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"') quoted = !quoted;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    std::wstring command(line);
    if (command.empty()) return 125;

    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = start.hStdOutput = start.hStdError = nullptr;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                          nullptr, nullptr, &start, &process))
        return 126;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 127;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
