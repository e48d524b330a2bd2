// The command line's one list of options and the player's keys. The parser
// and --help of src/program/main.cpp and the manual page (tools/gen_man.cpp)
// come from these tables, and tests/program/cli_test.cpp holds the README's
// tables of options to them, so they cannot drift apart.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

inline constexpr const char* programVersion = "1.0.0";

// One line for the manual's NAME section and the package's summary.
inline constexpr const char* programSummary =
    "the Brumbel of a space station whose robots have gone berserk";

// What the game is, one paragraph for --help and the manual.
inline constexpr const char* programDescription =
    "Zeb the Brumbel is stuck on an automated space station whose robots have gone berserk. "
    "He must cross five single-screen rooms of platforms and ladders and pick up every key "
    "while dodging the robots, their beams, long falls and a running-out oxygen supply. "
    "After the fifth room comes a halftime show, and round again, madder. A platform game "
    "of the early PC: 320x200 pixels in four colours, a one-voice speaker, keyboard and "
    "analogue joystick. With no option it opens a window and plays in real time.";

// clang-format off
enum class Opt {
    fullscreen, scale, aspect, vsync, speed, volume, noFocusPause, frameMs, headless, mono, script,
    record, stopAt, dumpScreen, dumpState, soundLog, screenshot, dataDir, userData, control, help,
    version
};
// clang-format on

struct OptionSpec {
    Opt id;
    const char* name;
    const char* argument;  // nullptr: the option takes none
    const char* help;
    // The limits of a whole-number value (both 0 for an option with another
    // kind of value, or none); the page in a browser takes the same.
    int low = 0;
    int high = 0;
    const char* shortName = nullptr;  // "-h" for --help
};

inline constexpr OptionSpec optionTable[] = {
    {Opt::fullscreen, "--fullscreen", nullptr,
     "start in fullscreen (F11 and Alt+Enter toggle it at any time)"},
    {Opt::scale, "--scale", "N",
     "window of N x 320 by N x 240 pixels (4:3) or N x 320 by N x 200 (--aspect square); "
     "default: the largest N that fits the desktop, at most 4 (the window and its frame "
     "within the desktop's area without its panels)",
     1, 16},
    {Opt::aspect, "--aspect", "4:3|square",
     "show the 320x200 picture stretched to 4:3 as a PC monitor of its era did (default), "
     "or with square pixels"},
    {Opt::vsync, "--vsync", "on|off",
     "on: show each change of the picture whole at the display's next refresh, through a "
     "renderer (this loads a graphics driver); for a desktop without a compositor where "
     "the picture tears. off (default): the window's own pixels, at most one picture a "
     "refresh. The game keeps its own pace either way"},
    {Opt::speed, "--speed", "PERCENT",
     "real-time pace of the game clock; 100 (default) = one count per millisecond; 10 to 1000", 10,
     1000},
    {Opt::volume, "--volume", "PERCENT", "loudness of the speaker, 0 to 100 (default 100)", 0, 100},
    {Opt::noFocusPause, "--no-focus-pause", nullptr,
     "play on when the window loses the focus; by default the game pauses then, as with "
     "Ctrl+NumLock, until the next key (a replay with --script never pauses for it)"},
    {Opt::frameMs, "--frame-ms", "N",
     "the frame period in counts (whole number, 1 to 1000); default 35", 1, 1000},
    {Opt::headless, "--headless", nullptr,
     "no window, no audio device: the game clock is virtual and jumps over every wait; "
     "the virtual display counts as a colour graphics display"},
    {Opt::mono, "--mono", nullptr,
     "behave as on a machine without a colour graphics display (for trying the refusal)"},
    {Opt::script, "--script", "FILE",
     "take all keyboard and joystick input from FILE instead of the devices"},
    {Opt::record, "--record", "FILE",
     "write all the input this run consumed, in the script format"},
    {Opt::stopAt, "--stop-at", "T", "end the run when the game clock reaches T counts"},
    {Opt::dumpScreen, "--dump-screen", "FILE", "when the run ends, write the screen"},
    {Opt::dumpState, "--dump-state", "FILE", "when the run ends, write the game state"},
    {Opt::soundLog, "--sound-log", "FILE",
     "write every note handed to the tone generator, as it happens"},
    {Opt::screenshot, "--screenshot", "FILE",
     "when the run ends, write the picture as a PNG to FILE (320x200, or 640x400 for the "
     "text page) and stretched to 4:3 (1280x960) beside it, with -4x3 before the extension"},
    {Opt::dataDir, "--data-dir", "DIR",
     "the folder that holds HS.DAT and the screenshots taken with F12, created when missing "
     "(default: the current directory)"},
    {Opt::userData, "--user-data", nullptr,
     "keep HS.DAT and the screenshots in the user's data folder, $XDG_DATA_HOME/zeb "
     "(~/.local/share/zeb when that is not set), created when missing; the desktop menu's "
     "entry starts the game so"},
    {Opt::control, "--control", "MODE",
     "the control the game starts under, MODE auto, keyboard or joystick: joystick is the "
     "game's own start; auto is the keyboard when no joystick or gamepad is plugged in at the "
     "start, else the joystick. Default: in a window auto, or the control last chosen with C "
     "in the menu (zeb.conf keeps it); with --headless joystick; with --script the script's "
     "control line, else joystick"},
    {Opt::help, "--help", nullptr, "print this help and exit", 0, 0, "-h"},
    {Opt::version, "--version", nullptr, "print the version and exit"},
};

// The entry of the table for an option.
constexpr const OptionSpec& optionSpec(Opt id) {
    for (const OptionSpec& o : optionTable)
        if (o.id == id) return o;
    return optionTable[0];
}

// A whole-number value within the option's limits; false when the text is
// not one.
inline bool readWholeValue(const OptionSpec& o, std::string_view text, int& value) {
    value = 0;
    if (text.empty() || text.size() > 7) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= o.low && value <= o.high;
}

// The one line naming a bad whole-number value: "bad value '5000' for
// --speed (a whole number from 10 to 1000)"; `shownName` is the option as the
// player wrote it ("--speed" on the command line, "speed" in a page address).
inline std::string badWholeValue(const OptionSpec& o, std::string_view shownName,
                                 std::string_view text) {
    return "bad value '" + std::string(text) + "' for " + std::string(shownName) +
           " (a whole number from " + std::to_string(o.low) + " to " + std::to_string(o.high) + ")";
}

// The player's keys, by where they act.
struct KeySpec {
    const char* where;  // "in play", "in the main menu", ...
    const char* keys;
    const char* meaning;
};

inline constexpr KeySpec keyTable[] = {
    {"in play", "Left, Right", "walk left or right until stopped"},
    {"in play", "End, PgDn", "one step left or right"},
    {"in play", "Up, Down", "climb a ladder up or down"},
    {"in play", "Space", "jump"},
    {"in the main menu", "P", "play (or the joystick button)"},
    {"in the main menu", "S", "sound on or off"},
    {"in the main menu", "C",
     "keyboard or joystick control, remembered for the next start (see --control)"},
    {"in the main menu", "V", "view the high scores"},
    {"in the main menu", "Z E B then 1 to 5", "the next game starts in that room"},
    {"in the main menu", "Esc", "leave the game"},
    {"at the level prompt", "1 to 5", "the level to start at"},
    {"in the name entry", "Enter, Backspace",
     "end the name, take back a letter; the tenth key typed ends the name by itself, and a "
     "comma or a double quote is not taken"},
    {"at any time", "Ctrl+NumLock or Pause",
     "pause until the next key or a click into the window (the window's title says paused "
     "meanwhile); losing the window's focus pauses too"},
    {"at any time", "F11 or Alt+Enter", "fullscreen on or off"},
    {"at any time", "F12",
     "save the picture as zebNNNN.png and zebNNNN-4x3.png in the player's folder (the "
     "current directory, or --data-dir)"},
};

// The joystick, for the manual's KEYS section and the README.
inline constexpr const char* joystickHelp =
    "A gamepad (left stick or D-pad, button A) or any joystick (first two axes, first "
    "button) works as the analogue joystick; plug it in at any time. With none, the stick "
    "reads pushed left and up, and under joystick control the window's title says that C in "
    "the menu switches to the keyboard. Pads that SDL does not know by name are taken from "
    "the community's gamecontrollerdb.txt (or a file of mappings in its format), read in "
    "layers where the nearer wins for a pad two of them name: the system's copy in "
    "/usr/share/sdl-gamecontrollerdb, then the one beside the program, then the one in the "
    "current directory, then the file $SDL_GAMECONTROLLERCONFIG_FILE names.";

inline constexpr const char* exitStatusHelp =
    "0 when the game ends normally (Esc in the main menu, the window closed, the stop time "
    "reached); 1 for the refusal without colour graphics, for a window that cannot be "
    "opened and for an output file that cannot be written (a trouble with HS.DAT never "
    "ends the game); 2 for a bad command line or script, or options that make no run "
    "together.";

}  // namespace zeb
