/*
 * Turns the text of the settings file into name and value lines, and rewrites one setting in that
 * text while every other line stays as written. Both readSettingLines and withSetting walk the
 * text through forEachLine, pass over blank and comment lines with skipped, and compare names
 * through settingName, so they agree on which line a name means. Reading reports each unusable
 * line as a problem and goes on; rewriting never fails.
 */
#include "program/settings_file.h"

#include <cctype>

namespace zeb {

// Every line of the template is a comment, so reading it back yields no settings, and the first
// withSetting on an empty text appends its line after the template.
const char* const settingsTemplate =
    "# Zeb's settings for this machine. Edit them as you like: a line here\n"
    "# counts unless an option on the command line says otherwise, and a line\n"
    "# that cannot be read is named on standard error and skipped. The game\n"
    "# itself writes here only what you change while playing: F11 or\n"
    "# Alt+Enter remembers fullscreen, and C in the menu the control.\n"
    "#\n"
    "# scale = 3         window of N x 320 by N x 240 (4:3) or N x 200 (square);\n"
    "#                   without it, the largest that fits the screen\n"
    "# fullscreen = no   yes or no\n"
    "# aspect = 4:3      4:3, or square for square pixels\n"
    "# volume = 100      loudness of the speaker, 0 to 100\n"
    "# vsync = off       on: each picture whole at the display's refresh\n"
    "# control = auto    the control the game starts under: keyboard, joystick,\n"
    "#                   or auto (the joystick when one is plugged in)\n"
    "#\n"
    "# Keys: \"key NAME = PCKEY\" makes the key NAME (as SDL names it: W, Keypad 8,\n"
    "# Right Ctrl, ...) act as the PC key PCKEY (Up, Down, Left, Right, End,\n"
    "# PgDn, Space, Enter, Esc, a letter, a digit, ...) everywhere in the game,\n"
    "# the name entry included. The game and recordings see the PC key.\n"
    "# key W = Up\n"
    "# key A = Left\n"
    "# key S = Down\n"
    "# key D = Right\n"
    "# key Right Ctrl = Space\n";

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// "Key  W" and "key w" name the same binding as "key W"; other names are
// lower-cased whole.
std::string settingName(std::string_view raw) {
    std::string name;
    for (char c : raw) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The key name keeps its case and loses the blanks after "key", so "KEY   Keypad 8" becomes
    // "key Keypad 8".
    if (name.size() > 4 && name.compare(0, 4, "key ") == 0)
        return "key " + std::string(trimmed(raw.substr(4)));
    return name;
}

// Calls `each(line number, line text, line start, line end)` for each line.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
    int number = 0;
    std::size_t start = 0;
    // A text ending in a line feed gives no empty last line, and an empty text calls each no
    // times.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::string_view line = text.substr(start, end - start);
        // Only the line passed on loses the carriage return; start and end still span it, and
        // withSetting relies on that to keep a CRLF line's ending.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(number, line, start, end);
        start = end + 1;
    }
}

bool skipped(std::string_view line) {
    const std::string_view t = trimmed(line);
    return t.empty() || t.front() == '#';
}

}  // namespace

std::vector<SettingLine> readSettingLines(std::string_view text,
                                          std::vector<SettingProblem>& problems) {
    std::vector<SettingLine> lines;
    forEachLine(text, [&](int number, std::string_view line, std::size_t, std::size_t) {
        if (skipped(line)) return;
        // A line with no '=', or with nothing before it such as "= 3", gives an empty name and is
        // reported instead of read.
        const std::size_t eq = line.find('=');
        const std::string_view name =
            eq == std::string_view::npos ? "" : trimmed(line.substr(0, eq));
        if (name.empty()) {
            problems.push_back({number, "not a setting (NAME = VALUE)"});
            return;
        }
        // A '#' after a blank starts a comment at the end of the line.
        std::string_view value = line.substr(eq + 1);
        // Starting at 1 keeps a '#' right after '=': "a =#x" gives the value "#x", while "a = #x"
        // gives an empty value.
        for (std::size_t at = 1; at < value.size(); ++at) {
            if (value[at] == '#' && std::isspace(static_cast<unsigned char>(value[at - 1]))) {
                value = value.substr(0, at);
                break;
            }
        }
        // A name that appears twice gives two lines, in file order.
        lines.push_back({number, settingName(name), std::string(trimmed(value))});
    });
    return lines;
}

std::string withSetting(std::string_view text, std::string_view name, std::string_view value) {
    std::string out(text.empty() ? std::string_view(settingsTemplate) : text);
    const std::string wanted = settingName(name);
    // The new line uses the name as the caller gave it; only the match ignores case.
    const std::string line = std::string(name) + " = " + std::string(value);
    bool done = false;
    std::string result;
    forEachLine(out, [&](int, std::string_view text, std::size_t start, std::size_t end) {
        std::string_view whole = std::string_view(out).substr(start, end - start);
        // Once done is set, later lines with the same name are copied unchanged.
        if (!done && !skipped(text)) {
            const std::size_t eq = text.find('=');
            if (eq != std::string_view::npos &&
                settingName(trimmed(text.substr(0, eq))) == wanted) {
                result += line;
                // For example, "volume=50\r" set to 80 becomes "volume = 80\r\n".
                if (!whole.empty() && whole.back() == '\r') result += '\r';
                result += '\n';
                done = true;
                return;
            }
        }
        result += whole;
        result += '\n';
    });
    // Every line kept ends with a line feed, the last one too.
    if (!done) result += line + "\n";
    return result;
}

}  // namespace zeb
