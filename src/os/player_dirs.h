// The folders a desktop keeps for each user's programs, as the XDG base
// directory rules name them: data (the high scores and screenshots, when
// the game is asked to keep them there) and settings.
#pragma once

#include <string>

namespace zeb {

// $XDG_DATA_HOME/zeb, or ~/.local/share/zeb when that is unset or not an
// absolute path; "" when there is no home folder to be found.
std::string userDataDir();
// $XDG_CONFIG_HOME/zeb, or ~/.config/zeb likewise.
std::string userConfigDir();

// Makes the folder and every missing folder above it, with `mode` (less the
// umask) for those it makes. Returns 0 or the errno of the failure.
int makeFolders(const std::string& path, unsigned mode);

// The path of the file `name` in `folder` ("" for the current directory).
std::string fileIn(const std::string& folder, const char* name);

}  // namespace zeb
