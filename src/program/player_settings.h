// The player's settings: the window's and the speaker's options and the
// control the game starts under, as the command line and zeb.conf both give
// them, and zeb.conf itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/host.h"
#include "program/options_table.h"

namespace zeb {

// Sets one of the window's or the speaker's options, or the control the
// game starts under, from its value as written; `shown` is the option as the
// player wrote it ("--scale" on the command line, "scale" in the file). False, with the line to
// show, for a value that is not one.
bool setHostOption(HostOptions& host, const OptionSpec& spec, std::string_view shown,
                   std::string_view value, std::string& problem);

// The option a line of zeb.conf may set under `name`, or nullptr.
const OptionSpec* fileSetting(std::string_view name);

// Reads the player's zeb.conf for every option not `given` on the command
// line, and has fullscreen remembered there. A line that cannot be read is
// named on standard error and skipped: the game starts all the same.
void readPlayerSettings(HostOptions& host, const std::vector<Opt>& given);

// The control the player chose with C in the menu, remembered in the
// settings file for the next start.
void rememberControl(const std::string& settingsFile, bool keyboard);

}  // namespace zeb
