/*
 * Works out the user's data and settings folders from the environment, falling back to the
 * password database for the home folder, and makes folder chains one level at a time. Without a
 * home folder every lookup gives "".
 */
#include "os/player_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace zeb {

namespace {

std::string homeDir() {
    const char* home = std::getenv("HOME");
    // HOME is used only when it is absolute; a relative or empty value is passed over.
    if (home != nullptr && home[0] == '/') return home;
    // No HOME (started by a service, say): the password database knows.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    // Returning "" keeps baseDir and zebUnder from building a path relative to the current
    // directory.
    return "";
}

// The rules ignore a relative path in the variable.
std::string baseDir(const char* variable, const char* underHome) {
    const char* set = std::getenv(variable);
    if (set != nullptr && set[0] == '/') return set;
    const std::string home = homeDir();
    return home.empty() ? "" : home + "/" + underHome;
}

std::string zebUnder(const std::string& base) { return base.empty() ? "" : base + "/zeb"; }

}  // namespace

std::string userDataDir() { return zebUnder(baseDir("XDG_DATA_HOME", ".local/share")); }

std::string userConfigDir() { return zebUnder(baseDir("XDG_CONFIG_HOME", ".config")); }

int makeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return ENOENT;
    // The scan starts at 1, so the root "/" is never made: "/a/b" tries "/a", then "/a/b".
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string prefix = path.substr(0, at);
        // EEXIST also covers a file standing in the way; the stat below then reports ENOTDIR.
        if (::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) continue;
        return errno;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string fileIn(const std::string& folder, const char* name) {
    // An empty folder gives the bare name, which opens relative to the current directory.
    return folder.empty() ? std::string(name) : folder + "/" + name;
}

}  // namespace zeb
