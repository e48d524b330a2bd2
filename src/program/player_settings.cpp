// What the player's settings file means: the window's and the speaker's
// options, the control the game starts under and the key bindings, read
// from $XDG_CONFIG_HOME/zeb/zeb.conf for every option the command line did
// not give, and fullscreen and the control remembered there when the player
// changes them. The lines themselves are read and
// rewritten by settings_file.h.
#include "program/player_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "machine/diagnostics.h"
#include "machine/script_names.h"
#include "os/player_dirs.h"
#include "os/safe_file.h"
#include "os/whole_file.h"
#include "program/run_setup.h"
#include "program/settings_file.h"

namespace zeb {

// A settings file is a few lines; a bigger one is read this far.
constexpr std::size_t settingsReadLimit = 64 * 1024;

// What the player changes while playing is remembered in the settings
// file, every other line of it kept as the player wrote it: fullscreen (F11
// or Alt+Enter), the volume of the window's menu and the control (C in the
// menu). A new file starts from the commented template, in a folder for the
// user alone.
namespace {

void rememberSetting(const std::string& settingsFile, const char* name, const std::string& value) {
    const char* path = settingsFile.c_str();
    std::string text;
    // A file that is there but cannot be read is never replaced by one that
    // would hold only this line.
    if (const int err = readWholeFile(path, text); err != 0 && err != ENOENT) {
        tellPlayer("cannot remember %s in %s: %s", name, path, std::strerror(err));
        return;
    }
    const std::string folder = settingsFile.substr(0, settingsFile.rfind('/'));
    int err = makeFolders(folder, 0700);
    if (err == 0) err = replaceFileSafely(path, withSetting(text, name, value));
    if (err != 0) tellPlayer("cannot remember %s in %s: %s", name, path, std::strerror(err));
}

void rememberFullscreen(const HostOptions& host, bool fullscreen) {
    rememberSetting(host.settingsFile, "fullscreen", fullscreen ? "yes" : "no");
}

void rememberVolume(const HostOptions& host, int volume) {
    rememberSetting(host.settingsFile, "volume", std::to_string(volume));
}

}  // namespace

void rememberControl(const std::string& settingsFile, bool keyboard) {
    rememberSetting(settingsFile, "control", keyboard ? "keyboard" : "joystick");
}

// The window's and the speaker's options and the control, as the command
// line and the settings file both give them; `shown` is the option as the
// player wrote it ("--scale" on the command line, "scale" in the file).
// False, with the line to show, for a value that is not one.
bool setHostOption(HostOptions& host, const OptionSpec& spec, std::string_view shown,
                   std::string_view value, std::string& problem) {
    auto bad = [&](const char* allowed) {
        problem = "bad value '" + std::string(value) + "' for " + std::string(shown) + " (" +
                  allowed + ")";
        return false;
    };
    int whole = 0;
    switch (spec.id) {
        case Opt::scale:
        case Opt::volume:
            if (!readWholeValue(spec, value, whole)) {
                problem = badWholeValue(spec, shown, value);
                return false;
            }
            (spec.id == Opt::scale ? host.scale : host.volume) = whole;
            return true;
        case Opt::aspect:
            if (value != "4:3" && value != "square") return bad("4:3 or square");
            host.aspectSquare = value == "square";
            return true;
        case Opt::vsync:
            if (value != "on" && value != "off") return bad("on or off");
            host.vsync = value == "on";
            return true;
        case Opt::fullscreen:  // only the file gives it a value
            if (value != "yes" && value != "no") return bad("yes or no");
            host.fullscreen = value == "yes";
            return true;
        case Opt::control:
            if (!readControlValue(value, host.control)) return bad(controlValues);
            return true;
        default:
            problem.assign(shown);
            problem += " is not a setting of the settings file";
            return false;
    }
}

// The settings that zeb.conf may hold: the window's and the speaker's, and
// the control the game starts under.
const OptionSpec* fileSetting(std::string_view name) {
    for (const Opt id :
         {Opt::scale, Opt::fullscreen, Opt::aspect, Opt::volume, Opt::vsync, Opt::control}) {
        const OptionSpec& spec = optionSpec(id);
        if (name == spec.name + 2) return &spec;
    }
    return nullptr;
}

// The player's settings from $XDG_CONFIG_HOME/zeb/zeb.conf, for every option
// the command line did not give. A line that cannot be read is named on
// standard error and skipped: the game starts all the same.
void readPlayerSettings(HostOptions& host, const std::vector<Opt>& given) {
    const std::string dir = userConfigDir();
    if (dir.empty()) return;
    host.settingsFile = fileIn(dir, "zeb.conf");
    host.fullscreenToggled = rememberFullscreen;
    host.volumeChanged = rememberVolume;
    const char* path = host.settingsFile.c_str();
    std::string text;
    if (const int err = readWholeFile(path, text, settingsReadLimit); err != 0) {
        if (err != ENOENT) tellPlayer("cannot read %s: %s", path, std::strerror(err));
        return;
    }

    std::vector<SettingProblem> problems;
    const std::vector<SettingLine> lines = readSettingLines(text, problems);
    for (const SettingProblem& p : problems) {
        tellPlayer("%s:%d: %s", path, p.line, p.what.c_str());
        host.skippedSettings.push_back({p.line, p.what});
    }
    for (const SettingLine& l : lines) {
        const std::string where = std::string(path) + ":" + std::to_string(l.line);
        std::string problem;
        if (l.name.compare(0, 4, "key ") == 0) {
            HostOptions::KeyBinding b;
            b.hostKey = l.name.substr(4);
            b.where = where;
            b.line = l.line;
            if (keyFromName(l.value, b.pcKey, b.pcLength)) host.keys.push_back(b);
            else problem = "'" + l.value + "' is not a PC key (Up, Space, Enter, A, ...)";
        } else if (const OptionSpec* spec = fileSetting(l.name); spec == nullptr) {
            problem = "unknown setting '" + l.name + "'";
        } else if (std::find(given.begin(), given.end(), spec->id) == given.end()) {
            setHostOption(host, *spec, l.name, l.value, problem);
        }
        if (problem.empty()) continue;
        tellPlayer("%s: %s", where.c_str(), problem.c_str());
        host.skippedSettings.push_back({l.line, problem});
    }
}

}  // namespace zeb
