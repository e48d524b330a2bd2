// zeb.conf, the player's settings for this machine: a small text file of
// "name = value" lines and "# comments" that the player edits by hand and
// the game rewrites only where the player changed something while playing.
// This file reads and rewrites the lines; src/program/main.cpp gives them their
// meaning, with the command line's names and limits.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

// The settings' own names are the command line's without "--" (scale,
// fullscreen, aspect, volume, vsync, control), and "key NAME" for a key
// binding.
struct SettingLine {
    int line = 0;  // from 1
    std::string name;
    std::string value;
};

// A line that cannot be a setting: its number and what is wrong with it.
struct SettingProblem {
    int line = 0;
    std::string what;
};

// The settings of a file's text, in order. Blank lines and lines whose
// first non-blank character is '#' are skipped, and so is the rest of a
// line from a '#' after a blank; names are trimmed and lower-cased (a key
// binding keeps its key name as written).
std::vector<SettingLine> readSettingLines(std::string_view text,
                                          std::vector<SettingProblem>& problems);

// The text with the setting `name` = `value`: its first line rewritten in
// place, or a line added at the end; every other line, comments included,
// stays as it was. An empty text becomes the commented template first.
std::string withSetting(std::string_view text, std::string_view name, std::string_view value);

// What a new zeb.conf says before any setting: every setting, commented out
// at its default, and how to bind keys.
extern const char* const settingsTemplate;

}  // namespace zeb
