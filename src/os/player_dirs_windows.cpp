// The player's folders on Windows: one, %APPDATA%\Zeb, for the high
// scores, the screenshots and zeb.conf alike, as Windows programs keep
// what follows a player from machine to machine.
#include "os/player_dirs.h"

#include <shlobj.h>

#include <cerrno>
#include <cstdlib>

#include "os/windows_text.h"

namespace zeb {

namespace {

bool absolute(std::wstring_view path) {
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
           (path.size() >= 2 && (path[0] == L'\\' || path[0] == L'/') &&
            (path[1] == L'\\' || path[1] == L'/'));
}

// %APPDATA% as the player's environment names it, else where Windows
// keeps it.
std::string roamingFolder() {
    if (const wchar_t* set = ::_wgetenv(L"APPDATA"); set != nullptr && absolute(set))
        return utf8Text(set);
    PWSTR known = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK)
        folder = utf8Text(known);
    ::CoTaskMemFree(known);
    return folder;
}

std::string zebFolder() {
    const std::string base = roamingFolder();
    return base.empty() ? "" : base + "\\Zeb";
}

bool separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string userDataDir() { return zebFolder(); }

std::string userConfigDir() { return zebFolder(); }

// The mode is Unix's: a folder under %APPDATA% is the player's alone
// already.
int makeFolders(const std::string& path, unsigned) {
    if (path.empty()) return ENOENT;
    // The drive ("C:\") or the share ("\\server\share\") is there or not;
    // folders are made from the first one after it.
    std::size_t from = 1;
    if (path.size() >= 2 && path[1] == ':') from = 3;
    if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        from = path.find_first_of("/\\", 2);
        from = from == std::string::npos ? path.size() : path.find_first_of("/\\", from + 1);
        if (from == std::string::npos) from = path.size();
    }
    for (std::size_t at = from; at <= path.size(); ++at) {
        if (at != path.size() && !separator(path[at])) continue;
        if (at > 0 && separator(path[at - 1])) continue;  // "a\\b", "a\"
        const std::wstring prefix = wideText(path.substr(0, at));
        if (::CreateDirectoryW(prefix.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
            continue;
        return lastErrno();
    }
    const DWORD attributes = ::GetFileAttributesW(wideText(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastErrno();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

std::string fileIn(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return separator(folder.back()) ? folder + name : folder + "\\" + name;
}

}  // namespace zeb
