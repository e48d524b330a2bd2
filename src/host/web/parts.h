// The pieces of the browser host and how they meet: the pacing of the game
// clock and the picture (host.cpp) and the player's devices (input.cpp).
// Only the files of host/web/ include this file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/changed_patches.h"
#include "host/picture.h"
#include "host/picture_scale.h"
#include "host/real_time.h"
#include "host/speaker_wave.h"
#include "host/web/host.h"

// The page's side (src/web/library_zeb.js).
extern "C" {
// Gives the page back to the browser until performance.now() reaches
// untilMs or zeb_wake is called, whichever comes first.
void zeb_wait_until(double untilMs);
// Ends a zeb_wait_until early, once the event being handled is over.
void zeb_wake();
// Copies the rectangle x, y, w, h of an RGBA picture of width x height (the
// canvas's own size) to the page's canvas.
void zeb_show_picture(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// A note was handed to the speaker: the page's audio wakes if it rests.
void zeb_speaker_wanted();
// The game is paused (1) until the next key, or goes on (0).
void zeb_page_paused(int paused);
// The screen the game is on (as the state dump names it) and whether the
// keyboard is the control in force: the page's controls follow them.
void zeb_page_view(const char* screen, int keyboard);
// The first pad of the page: whether one is there, and its buttons held
// (bit i for button i of the standard layout; the left stick pushed past
// half its travel holds the D-pad's bit of that way).
void zeb_page_pad(int present, int buttons);
}

namespace zeb::webhost {

// A wait this short is not slept: the game may run this far ahead of real
// time, so the menu's 1-count idle yields are slept in batches, not one by
// one: each sleep gives the page back to the browser and takes it again,
// which costs a page far more than a desktop program. A wait that does
// sleep still ends at its exact time, and every wait of a frame (35
// counts) or of a beam's line (16) does.
constexpr std::int64_t runAheadNs = 12 * nsPerMs;
// A game that only waits for a key (1-count waits, the picture standing
// still) runs further ahead: a page that wakes a hundred times a second
// costs several per cent of a core doing nothing. A key ends the sleep at
// once; the next wait that sleeps ends at its exact time again. With a
// gamepad the stick and its button are read at least this often.
constexpr std::int64_t idleRunAheadNs = 200 * nsPerMs;
constexpr std::int64_t idlePadRunAheadNs = 16 * nsPerMs;
// Longest single sleep, so a paused page still looks at the gamepad. A
// little longer than the idle run-ahead, so that an idle wait is one sleep,
// not a long one and a short one.
constexpr std::int64_t longestSleepNs = idleRunAheadNs + 20 * nsPerMs;
// The gamepad is read at least this often while the game runs.
constexpr std::int64_t pumpIntervalNs = 8 * nsPerMs;
// Headless, the clock jumps; the page is still given back this often, so
// that it stays alive during a long replay.
constexpr std::int64_t headlessYieldNs = 50 * nsPerMs;
// Changed patches of the picture handed to the page at once; more are merged.
constexpr int maxPatches = 16;
// The most samples the page's audio asks for at once.
constexpr int speakerBufferSamples = 8192;

struct WebHost {
    WebHostOptions options;
    Machine* machine = nullptr;
    RealTimeMap time;
    std::int64_t lastPumpNs = 0;
    std::int64_t lastYieldNs = 0;

    // Ctrl+NumLock or Pause, or the page hidden: held until the next key.
    bool pauseWanted = false;
    bool paused = false;
    bool pauseEnded = false;

    // The first pad of the page, and whether one was there at the last look.
    bool padSeen = false;
    bool padButton = false;  // its first button, the stick's button
    // The page's touch stick (the touch controls), held by a finger or not,
    // and its button; they stand beside the pad's.
    bool touchStickHeld = false;
    bool touchButton = false;
    // The player left from the page's menu: the run ends at the next look.
    bool leaveWanted = false;

    // What the page was last told: the game's screen and control, the pad.
    const char* toldScreen = nullptr;
    int toldKeyboard = -1;
    int toldPadPresent = -1;
    int toldPadButtons = -1;

    SpeakerWave* speaker = nullptr;  // once the page has sound (after the first key)
    std::array<float, speakerBufferSamples> speakerBuffer{};

    // The picture now, and what the canvas shows: the picture blown up to
    // the canvas's size in its pixels (RGBA), the size the page gives it.
    Picture picture;
    Picture shown;
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::vector<std::uint8_t> canvas;
    ScaleAxis columns;
    ScaleAxis rows;
    bool redraw = true;
    std::array<Patch, maxPatches> patches{};
    std::uint32_t shownVersion = 0;
    bool shownCursor = false;
    bool shownAny = false;

    // The screen the page's program was last told the game is on (apart
    // from the page's view of screen and control above).
    const char* toldProgramScreen = nullptr;
};

extern WebHost host;

std::int64_t nowNs();
void sleepUntil(std::int64_t wakeNs);
// Hands the page what changed since it was last shown (all of it when
// `always`).
void present(WebHost& h, const Surface& s, bool always);

// The player's devices (input.cpp): the keyboard's and the page's events
// are listened to from now on; the first pad is read into the stick.
void listenToDevices();
void samplePad(WebHost& h, Machine& m);
// Tells the page the screen the game is on and the control in force, when
// either has changed since it was last told.
void tellView(WebHost& h, const Machine& m);

}  // namespace zeb::webhost
