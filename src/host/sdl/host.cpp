// The SDL2 host: a window showing the surface, the speaker on the audio
// device, keyboard and gamepads. This file paces the game clock against real
// time; the window, the sound and the devices live in the other files of host/sdl/.
//
// The clock never waits on the display or the audio device: advance() only
// sleeps until the real time that the clock time it is asked to reach stands
// for, and the picture and the sound follow the clock, not the other way.
// A present that waits for the display's refresh (--vsync) only makes a
// wait end late; the next deadline stands where it stood, so the game
// catches up and the clock keeps its pace.
//
// A waiting program sleeps: a wait blocks in SDL's wait for events until
// the next thing that must be done (the game's deadline, a picture, the
// cursor's blink, a look at an open stick, the end of a notice), and a key
// wakes it at once.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "host/real_time.h"
#include "host/sdl/host.h"
#include "host/sdl/parts.h"
#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "screenshot/screenshot.h"

namespace zeb {

namespace {

// A wait this short is not slept: the game may run this far ahead of real
// time, so short waits are slept in batches, not one by one.
constexpr std::int64_t runAheadNs = 4 * nsPerMs;
// While the game polls for a key, its one-count waits are batched further:
// nothing is drawn or heard between two polls, and a key ends the wait at
// once. The host then wakes 50 times a second instead of 200.
constexpr std::int64_t pollingRunAheadNs = 19 * nsPerMs;
// Device events are taken at least this often while the game runs flat out.
constexpr std::int64_t pumpIntervalNs = 4 * nsPerMs;
// An open stick wakes no wait: it is read this often while the game waits,
// as often as a display of the time showed a picture.
constexpr std::int64_t stickIntervalNs = 1000000000 / 60;
// A pause waits for a key with nothing else due at most this long.
constexpr int longestPauseWaitMs = 1000;
// How long the window's title tells where a screenshot went.
constexpr std::int64_t noticeNs = 2000 * nsPerMs;

struct SdlHost {
    HostOptions options;
    SdlVideo* video = nullptr;
    SdlAudio* audio = nullptr;
    bool audioTried = false;
    SdlInput* input = nullptr;
    RealTimeMap time;
    std::int64_t lastPumpNs = 0;
    // What the window's title says after the game's name: a notice for a
    // while (where a screenshot went), and what lasts while it is so (the
    // game's word to the player, no joystick to play with, a pause).
    std::string notice;
    std::int64_t noticeUntilNs = 0;
    int noticeCount = 0;  // notices given so far
    bool paused = false;
    // What the title says now, so that it is set only when that changes.
    struct Shown {
        bool noStick = false;
        bool paused = false;
        int notice = -1;  // the count of the notice shown, -1 for none
        std::string playerNote;
    };
    Shown shown;
    bool titleSet = false;
};

SdlHost* openHost = nullptr;  // for the clean-up at exit

SdlHost& hostOf(Machine& m) { return *static_cast<SdlHost*>(m.host); }

void showNotice(SdlHost& h, const std::string& text) {
    h.notice = text;
    h.noticeUntilNs = hostNowNs() + noticeNs;
    h.noticeCount += 1;
}

// Under joystick control with no stick or pad to play with, the stick reads
// pushed left and up: the title says how to play with the keyboard instead.
// A replay takes its stick from the script.
bool missingStick(const SdlHost& h, const Machine& m) {
    return m.input.stickControl && !m.input.scripted && !inputStickOpen(h.input);
}

// Sets the window's title when what it says has changed, ending a notice
// whose time is up. Plain ASCII: on X11 a title the C locale cannot convert
// is not set at all.
void showTitle(SdlHost& h, const Machine& m, std::int64_t nowNs) {
    if (h.noticeUntilNs != 0 && nowNs >= h.noticeUntilNs) h.noticeUntilNs = 0;
    const bool noStick = missingStick(h, m);
    const int notice = h.noticeUntilNs != 0 ? h.noticeCount : -1;
    if (h.titleSet && h.shown.noStick == noStick && h.shown.paused == h.paused &&
        h.shown.notice == notice && h.shown.playerNote == m.playerNote)
        return;
    h.shown = SdlHost::Shown{noStick, h.paused, notice, m.playerNote};
    h.titleSet = true;
    std::string title = "Zeb";
    if (!m.playerNote.empty()) title += " - " + m.playerNote;
    if (noStick) title += " - no joystick: C in the menu switches to the keyboard";
    if (h.paused) title += " - paused";
    if (notice >= 0) title += " - " + h.notice;
    videoSetTitle(h.video, title.c_str());
}

// F11 or Alt+Enter: the choice is told on, to be remembered.
void playerTogglesFullscreen(SdlHost& h) {
    const bool full = toggleFullscreen(h.video);
    if (h.options.fullscreenToggled != nullptr) h.options.fullscreenToggled(h.options, full);
}

// F12: the picture as it stands now, at 1x in its colours and stretched to
// 4:3, under the next free zebNNNN name in the player's folder. Written
// here on the spot; the clock catches up afterwards as after any hiccup. A
// failure says why, in the title and on standard error.
void saveScreenshot(SdlHost& h, Machine& m, const SDL_Event& e) {
    if (e.key.repeat != 0) return;
    std::string plain;
    std::string scaled;
    const std::string folder = m.disk.folder.empty() ? "." : m.disk.folder;
    if (!nextShotNames(plain, scaled, folder)) {
        tellPlayer("cannot save a screenshot: every name up to zeb9999.png is taken in %s",
                   folder.c_str());
        showNotice(h, "no free screenshot name");
        return;
    }
    int err = 0;
    if (writeScreenshot(m.screen, plain.c_str(), scaled.c_str(), &err)) {
        showNotice(h, "saved " + plain);
        return;
    }
    // Half-written pictures would only take the name of the next try.
    std::remove(plain.c_str());
    std::remove(scaled.c_str());
    tellPlayer("cannot save %s: %s", plain.c_str(), std::strerror(err));
    showNotice(h, "could not save " + plain + ": " + std::strerror(err));
}

// The next thing the host must do while the game waits, other than the
// game's own deadline: a picture or the cursor's blink, a look at an open
// stick, the end of a notice in the title.
std::int64_t nextHostDueNs(const SdlHost& h, const Machine& m, std::int64_t nowNs) {
    std::int64_t due = videoNextDueNs(h.video, m.screen, nowNs);
    if (inputStickOpen(h.input)) due = std::min(due, h.lastPumpNs + stickIntervalNs);
    if (h.noticeUntilNs != 0) due = std::min(due, h.noticeUntilNs);
    return due;
}

// A pause waits for its key; only a picture or a notice may be due.
int pauseWaitMs(const SdlHost& h, const Machine& m) {
    const std::int64_t now = hostNowNs();
    std::int64_t due = videoNextDueNs(h.video, m.screen, now);
    if (h.noticeUntilNs != 0) due = std::min(due, h.noticeUntilNs);
    const std::int64_t leftMs = (due - now + nsPerMs - 1) / nsPerMs;
    return static_cast<int>(std::clamp<std::int64_t>(leftMs, 1, longestPauseWaitMs));
}

// Ctrl+NumLock or Pause, or the window losing the focus: the whole program
// stops here, the clock with it, until the next key press, which the game
// never sees.
void holdForPause(SdlHost& h, Machine& m) {
    const std::int64_t startNs = hostNowNs();
    if (h.audio != nullptr) audioHold(h.audio, startNs);
    h.paused = true;
    showTitle(h, m, startNs);
    for (;;) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, pauseWaitMs(h, m)) != 0) {
            if (e.type == SDL_QUIT) endRun(m, 0);
            if (isFullscreenKey(e)) {
                if (e.key.repeat == 0) playerTogglesFullscreen(h);
                continue;
            }
            if (isScreenshotKey(e)) {
                saveScreenshot(h, m, e);
                continue;
            }
            if (endsPause(e)) break;
            if (e.type == SDL_WINDOWEVENT) videoHandleEvent(h.video, e);
        }
        const std::int64_t now = hostNowNs();
        showTitle(h, m, now);
        // The clock stands still: nothing of the game is due.
        videoPresentIfDue(h.video, m.screen, now, std::numeric_limits<std::int64_t>::max());
    }
    h.paused = false;
    showTitle(h, m, hostNowNs());
    const std::int64_t pausedNs = hostNowNs() - startNs;
    addPause(h.time, pausedNs);
    if (h.audio != nullptr) audioResume(h.audio, pausedNs);
    inputSwallowTextOfLastKey(h.input);
}

void handleEvent(SdlHost& h, Machine& m, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: endRun(m, 0);
        case SDL_WINDOWEVENT:
            videoHandleEvent(h.video, e);
            // The player has gone to another window: pause as Ctrl+NumLock
            // does. Not under --script: a replay in a window is watched, not
            // played, so it goes on when the watcher looks away (a headless
            // run has no window and no focus at all).
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && h.options.focusPause &&
                !m.input.scripted)
                holdForPause(h, m);
            return;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: videoHandleEvent(h.video, e); return;
        default: break;
    }
    if (isFullscreenKey(e)) {
        if (e.key.repeat == 0) playerTogglesFullscreen(h);
        return;
    }
    if (isScreenshotKey(e)) {
        saveScreenshot(h, m, e);
        return;
    }
    if (isPauseKey(e)) {
        holdForPause(h, m);
        return;
    }
    inputHandleEvent(h.input, m, e);
}

void pumpEvents(SdlHost& h, Machine& m) {
    h.lastPumpNs = hostNowNs();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handleEvent(h, m, e);
    inputSampleStick(h.input, m);
    showTitle(h, m, hostNowNs());
}

bool sdlHasColour(Machine& m) { return !m.mono; }

// Sleeps until wakeNs or until the window system has something for the
// host, then takes everything that came. SDL waits in whole milliseconds;
// rounding up, the wait never ends early.
void waitForEvents(SdlHost& h, Machine& m, std::int64_t wakeNs) {
    const std::int64_t leftNs = wakeNs - hostNowNs();
    if (leftNs > 0) {
        SDL_Event e;
        const auto ms = static_cast<int>(std::min<std::int64_t>((leftNs + nsPerMs - 1) / nsPerMs,
                                                                std::numeric_limits<int>::max()));
        if (SDL_WaitEventTimeout(&e, ms) != 0) handleEvent(h, m, e);
    }
    pumpEvents(h, m);  // may pause, shifting the mapping, or end the run
}

// A key, or a press of the stick's button, for the game to read.
bool inputForTheGame(const Machine& m, bool buttonBefore) {
    return m.input.count > 0 || (m.input.liveButton && !buttonBefore);
}

// The sound device is opened at the first wait that sleeps (the first
// picture is up by then) or at the first note, whichever comes first:
// finding it can take tens of milliseconds, far more on a machine without
// one, and the window need not wait for that. No device is no reason to stop.
void openAudioOnce(SdlHost& h) {
    if (h.audioTried) return;
    h.audioTried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) h.audio = openAudio(h.options);
}

void sdlAdvance(Machine& m, std::int64_t toUs) {
    SdlHost& h = hostOf(m);
    std::int64_t now = hostNowNs();
    if (now - h.lastPumpNs >= pumpIntervalNs) {
        pumpEvents(h, m);
        now = hostNowNs();
    }
    catchUpAfterStall(h.time, toUs, now);
    const bool polling = m.pollingForKey;
    if (realFor(h.time, toUs) - now <= (polling ? pollingRunAheadNs : runAheadNs)) {
        // A little ahead, or behind: no sleep, and no skipping of clock to
        // catch up either.
        videoPresentIfDue(h.video, m.screen, now, realFor(h.time, toUs));
        return;
    }
    const bool buttonBefore = m.input.liveButton;
    for (;;) {
        videoPresentIfDue(h.video, m.screen, now, realFor(h.time, toUs));
        now = hostNowNs();
        const std::int64_t target = realFor(h.time, toUs);
        if (now >= target) break;
        if (!h.audioTried) {
            openAudioOnce(h);
            continue;  // the device may have taken a while to find
        }
        waitForEvents(h, m, std::min(target, nextHostDueNs(h, m, now)));
        // The game reads the key at once, on the clock time it is waiting
        // for: a little ahead of real time, never behind the key.
        if (polling && inputForTheGame(m, buttonBefore)) break;
        now = hostNowNs();
    }
}

void sdlNote(Machine& m, int frequency, std::int64_t startUs, std::int64_t endUs) {
    SdlHost& h = hostOf(m);
    openAudioOnce(h);
    if (h.audio == nullptr) return;
    audioNote(h.audio, frequency, realFor(h.time, startUs), realFor(h.time, endUs));
}

void sdlSilence(Machine& m, std::int64_t atUs) {
    SdlHost& h = hostOf(m);
    if (h.audio == nullptr) return;
    audioSilence(h.audio, realFor(h.time, atUs));
}

const Backend sdlBackend = {sdlHasColour, sdlAdvance, sdlNote, sdlSilence};

void shutDown(SdlHost* h) {
    // The audio thread goes first: it must not run on while the rest is torn down.
    if (h->audio != nullptr) closeAudio(h->audio);
    if (h->input != nullptr) closeInput(h->input);
    if (h->video != nullptr) closeVideo(h->video);
    SDL_Quit();
}

// endRun leaves through exit(): stop the audio thread and release the
// window before the program's statics go away.
void closeAtExit() {
    if (openHost == nullptr) return;
    SdlHost* h = openHost;
    openHost = nullptr;
    shutDown(h);
}

// SDL falls back to drawing into memory when there is no display at all;
// that counts as no display unless it was asked for by name.
bool realDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const bool inMemory =
        std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (!inMemory) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && std::strstr(asked, driver) != nullptr;
}

// Why SDL found no display: the variables that name one, and what SDL said
// when asked for the display they name.
std::string noDisplayReason() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string why;
    const std::pair<const char*, const char*> drivers[] = {{"wayland", wayland}, {"x11", x11}};
    for (const auto& [driver, display] : drivers) {
        if (display == nullptr || *display == '\0') continue;
        const std::string said =
            SDL_VideoInit(driver) != 0 ? SDL_GetError() : std::string("no window");
        SDL_VideoQuit();
        if (!why.empty()) why += "; ";
        why += std::string(driver) + " display '" + display + "': " + said;
    }
    return why;
}

}  // namespace

std::int64_t hostNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool openSdlHost(Machine& m, const HostOptions& options, std::string& why) {
    if (openHost != nullptr) {
        why = "a window is open already";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        SDL_Quit();
        return false;
    }
    if (!realDisplay()) {
        SDL_Quit();
        why = noDisplayReason();
        return false;
    }
    SdlHost* h = new SdlHost;
    h->options = options;
    setSpeed(h->time, options.speedPercent);
    h->video = openVideo(h->options);
    if (h->video == nullptr) {
        why = SDL_GetError();
        delete h;
        SDL_Quit();
        return false;
    }
    // No stick support is not a reason to stop; nor is no sound device,
    // which is looked for once the window shows its first picture.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) inputLoadMappings();
    h->input = openInput();
    inputBindKeys(h->input, h->options.keys);

    m.backend = &sdlBackend;
    m.host = h;
    m.noDisplay = false;
    const std::int64_t now = hostNowNs();
    rebase(h->time, m.clockUs, now);
    h->lastPumpNs = now - pumpIntervalNs;

    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(closeAtExit);
        exitHookSet = true;
    }
    openHost = h;
    return true;
}

bool sdlStickPlugged(Machine& m) {
    if (m.host == nullptr || m.backend != &sdlBackend) return false;
    return inputStickOpen(hostOf(m).input);
}

void closeSdlHost(Machine& m) {
    if (m.host == nullptr || m.backend != &sdlBackend) return;
    SdlHost* h = &hostOf(m);
    if (openHost == h) openHost = nullptr;
    shutDown(h);
    delete h;
    m.host = nullptr;
    m.backend = &headlessBackend;
}

}  // namespace zeb
