// One run of the game, as every program that plays it sets it up: the zeb
// command line, the soak driver, the halftime photographer and the
// benchmarks. The set-up says where the input comes from, the frame period,
// the stop time, where the game starts and which files the run writes; the
// run itself is the game state and the machine, made once and kept for the
// whole run. Nothing here opens a window or ends the process: the caller
// does that around it, through the machine's onEnd.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "world/game_state.h"

namespace zeb {

// What a run is asked to do. The file names stay the caller's for the whole run.
struct RunSetup {
    const char* script = nullptr;      // all input from this script instead of the devices
    const char* scriptName = nullptr;  // how messages name it; nullptr: by its path
    int frameMs = 0;             // the frame period in counts; 0: the script's, else the default
    std::int64_t stopAtUs = -1;  // -1: none, unless the script has a stop line
    bool mono = false;           // behave as without a colour graphics display

    // A game begun straight after the start-up, at startLevel (2 or more) in
    // startRoom (1-5): the game's own way to the levels above 5, through the
    // halftime show that raises the level below. 0: the title and the menu.
    int startLevel = 0;
    int startRoom = 1;

    // The control the game starts under, as controlMode right after the
    // start-up's own settings: joystick (the game's own start) or keyboard;
    // unset: the script's control line, else joystick. A program decides
    // automatic (decidedControl) before the run is played.
    StartControl control = StartControl::unset;

    // Written as the run goes: the input it consumed, every note.
    const char* record = nullptr;
    const char* soundLog = nullptr;
    // Written when the run ends: the screen, the game state, and a
    // screenshot, the picture at 1x and stretched to 4:3, both written by
    // writeScreenshot (writeScreenshotFiles of screenshot/screenshot.h where the
    // program has the PNG writer; the page in a browser shows its own
    // picture and has none).
    const char* dumpScreen = nullptr;
    const char* dumpState = nullptr;
    const char* screenshot = nullptr;
    const char* screenshotScaled = nullptr;
    bool (*writeScreenshot)(const Surface& s, std::FILE* file1x, std::FILE* fileScaled) = nullptr;

    // The player's folder, for HS.DAT and the F12 screenshots; "" is the
    // current directory. Made when missing (for the user alone when private).
    std::string playerDir;
    bool privatePlayerDir = false;
};

// The files written when the run ends, open from the set-up on.
struct RunFiles {
    std::FILE* dumpScreen = nullptr;
    std::FILE* dumpState = nullptr;
    std::FILE* shot = nullptr;
    std::FILE* shotScaled = nullptr;
    // An existing file the recording replaces stays until the run ends; the
    // recording goes to this file beside it meanwhile.
    std::string recordTemporary;
};

// Everything a run holds. The game state and the machine are big: make a Run
// once, statically or on the heap, and keep it for the whole run.
struct Run {
    RunSetup setup;
    GameState game;
    Machine machine;
    RunFiles files;
    bool ending = false;  // finishRun has begun
};

// Why a run could not be set up: the one line to show and the exit status
// (2 for a script that cannot be read or parsed or a screenshot this program
// cannot take, 1 for a file that cannot be written).
struct RunProblem {
    int status = 0;
    // The bare words ("cannot read script 'x.zs': ..."), or for a fault of
    // the script itself "FILE:LINE: what is wrong".
    std::string message;
    bool inScript = false;
};

// --control's value, as the command line, zeb.conf and the page's address
// write it: auto, keyboard or joystick. False for any other text.
bool readControlValue(std::string_view text, StartControl& control);
// The words that say which values --control takes, for a bad one.
inline constexpr const char* controlValues = "auto, keyboard or joystick";

// The control with automatic decided by whether a joystick or gamepad is
// plugged in: the keyboard when none is.
constexpr StartControl decidedControl(StartControl control, bool stickPlugged) {
    if (control != StartControl::automatic) return control;
    return stickPlugged ? StartControl::joystick : StartControl::keyboard;
}

// The line that shows the problem to the player.
std::string problemText(const RunProblem& problem);

// Reads the script, sets the frame period, the stop time and the display,
// opens every file the run writes and makes room for the strings that grow
// in play, so that nothing the run needs can fail once it has begun. False
// with the problem told.
bool prepareRun(Run& run, RunProblem& problem);

// Plays from the start-up (and the chosen start) until a screen ends the
// run. The recording, if any, begins with the frame period and the control
// the run starts under, so that its replay starts as this run did.
[[noreturn]] void playRun(Run& run);

// The end of a run: the recording's stop line, the dumps and the picture
// written, every file closed. Returns the exit status: `status`, or 1 when a
// file could not be written.
int finishRun(Run& run, int status);

// A run set up but never played: the files it would replace stay as they
// were, and what it began of its own goes.
void abandonRun(Run& run);

}  // namespace zeb
