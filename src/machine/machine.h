// The machine the game runs on: the surface, the tone generator, the input
// devices and the game clock, with a small backend table behind them (an
// SDL2 window or headless). Everything the game sees of time comes from the
// game clock, which advances only through the waits below.
#pragma once

#include <cstdint>
#include <string>

#include "machine/input.h"
#include "machine/sound.h"
#include "machine/surface.h"

namespace zeb {

struct Machine;

// What a host provides. The game never calls it directly; the waits, the
// sound queue and the start-up check do.
struct Backend {
    // The start-up check: is a colour graphics display there?
    bool (*hasColourDisplay)(Machine& m);
    // The clock is about to move from m.clockUs to toUs. A window sleeps so
    // the clock keeps pace with real time, takes device input and presents
    // a changed picture; headless returns at once.
    void (*advance)(Machine& m, std::int64_t toUs);
    // A note handed to the tone generator, on the game clock; frequency 0 is
    // a silent entry.
    void (*note)(Machine& m, int frequency, std::int64_t startUs, std::int64_t endUs);
    // All sound cut off at atUs.
    void (*silence)(Machine& m, std::int64_t atUs);
};

extern const Backend headlessBackend;

// The PC's disk as the game finds it: the folder it stands for (the
// current directory of the PC, where HS.DAT is kept and a window saves its
// screenshots), and whether the game's files can be kept there this run.
struct Disk {
    std::string folder;  // "": the program's own current directory
    // False once start-up found that HS.DAT can be neither read nor made
    // there: nothing is written to the disk for the rest of the run.
    bool keepsFiles = true;
};

constexpr std::int64_t usPerCount = 1000;
constexpr int defaultFrameCounts = 35;

struct Machine {
    Surface screen;
    Sound sound;
    Input input;

    std::int64_t clockUs = 0;
    std::int64_t stopAtUs = -1;  // -1: no stop time
    std::int64_t frameUs = defaultFrameCounts * usPerCount;
    std::int64_t frameStartUs = 0;
    bool mono = false;       // --mono: behave as without a colour display
    bool noDisplay = false;  // no display at all: the refusal goes to standard output
    // A headless replay without a stop time ends at the first wait after the
    // game asked its script for more than it holds.
    bool endWhenScriptSpent = false;
    Disk disk;
    // A lasting word to the player beside the picture (a window shows it in
    // its title), "" for none. Never part of the picture.
    std::string playerNote;

    // Set during the idle yield of a loop that polls for a key (the menu,
    // the level prompt, the name entry): nothing is drawn or heard until the
    // next poll, so a window may run a little further ahead of real time
    // through these waits and end one the moment a key comes.
    bool pollingForKey = false;

    // What a host may read of the game to help the player (its notices, the
    // keys it types for a gamepad): the screen the game is on, as the state
    // dump names it ("menu", "levelPrompt", "nameEntry", ...), and the
    // control mode in force (1: keyboard, else joystick). Set by the run
    // set-up, only ever read by a host, never written.
    struct GameView {
        const char* const* screen = nullptr;
        const float* controlMode = nullptr;
    } view;

    const Backend* backend = &headlessBackend;
    void* host = nullptr;  // the backend's own data

    // Called by endRun: writes the dumps and ends the program.
    void (*onEnd)(Machine& m, int status) = nullptr;
    // Told as every frame of play begins, after its wait; firstOfRoom for the
    // first frame of a room and of every life in it. For tools that watch the
    // game from outside (the soak driver counts frames with it); the game
    // itself never looks.
    void (*onFrame)(Machine& m, bool firstOfRoom) = nullptr;
    // Told when the player switches the control in the main menu (C), with
    // the control now in force, so a program can remember the choice for the
    // next start. The game goes on as it would without it.
    void (*onControlChosen)(Machine& m, bool keyboard) = nullptr;
};

// Moves the clock to clockUs (never backwards), checking the stop time
// before and as it advances.
void waitUntil(Machine& m, std::int64_t clockUs);
// pause(n): n counts.
void pause(Machine& m, int counts);
// The idle yield of every loop that waits for a key: one count.
void idleYield(Machine& m);
// The first frame of a room, and the first after a death, start at once.
void beginFrames(Machine& m);
// The frame wait at the start of every other frame: F counts after the
// previous frame started, or at once when that frame ran longer.
void frameWait(Machine& m);

// The run ends now: Esc in the menu, the stop time, the window closed (0),
// the refusal or a failed file operation (1). Writes the dumps and exits.
[[noreturn]] void endRun(Machine& m, int status = 0);

}  // namespace zeb
