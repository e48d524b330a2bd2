// The SDL2 host: a window showing the surface, the speaker on the audio
// device, keyboard and gamepads. This file paces the game clock against real
// time; the window, the sound and the devices live in host_sdl_*.cpp.
//
// The clock never waits on the display or the audio device: advance() only
// sleeps until the real time that the clock time it is asked to reach stands
// for, and the picture and the sound follow the clock, not the other way.
// A present that waits for the display's refresh (--vsync) only makes a
// wait end late; the next deadline stands where it stood, so the game
// catches up and the clock keeps its pace.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "machine/host_sdl.h"
#include "machine/host_sdl_parts.h"
#include "machine/machine.h"
#include "machine/screenshot.h"

namespace zeb {

namespace {

constexpr std::int64_t nsPerMs = 1000000;
// A wait this short is not slept: the game may run this far ahead of real
// time, so the menu's 1-count idle yields are slept in batches, not one by one.
constexpr std::int64_t runAheadNs = 4 * nsPerMs;
// Behind real time by more than this (the machine stalled, the window was
// dragged): start the mapping afresh instead of racing to catch up.
constexpr std::int64_t stallNs = 250 * nsPerMs;
// Longest single sleep, so a closed window or a pause key is noticed promptly.
constexpr std::int64_t longestSleepNs = 10 * nsPerMs;
// Device events are taken at least this often while the game runs.
constexpr std::int64_t pumpIntervalNs = 4 * nsPerMs;
// How long the window's title tells where a screenshot went.
constexpr std::int64_t noticeNs = 2000 * nsPerMs;

struct SdlHost {
    HostOptions options;
    SdlVideo* video = nullptr;
    SdlAudio* audio = nullptr;
    SdlInput* input = nullptr;
    // The clock <-> real time mapping: clockBaseUs happened at realBaseNs.
    std::int64_t clockBaseUs = 0;
    std::int64_t realBaseNs = 0;
    std::int64_t lastPumpNs = 0;
    // A notice in the window's title, and the title to go back to.
    std::uint32_t noticeWindow = 0;
    std::int64_t noticeUntilNs = 0;
    std::string plainTitle;
};

SdlHost* openHost = nullptr;  // for the clean-up at exit

SdlHost& hostOf(Machine& m) { return *static_cast<SdlHost*>(m.host); }

// The real time at which the clock reaches clockUs, at --speed.
std::int64_t realFor(const SdlHost& h, std::int64_t clockUs) {
    const std::int64_t deltaUs = clockUs - h.clockBaseUs;
    return h.realBaseNs + deltaUs * 1000 * 100 / h.options.speedPercent;
}

void rebase(SdlHost& h, std::int64_t clockUs, std::int64_t realNs) {
    h.clockBaseUs = clockUs;
    h.realBaseNs = realNs;
}

void showNotice(SdlHost& h, std::uint32_t windowId, const std::string& text) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) window = SDL_GetKeyboardFocus();
    if (window == nullptr) return;
    if (h.noticeUntilNs == 0) h.plainTitle = SDL_GetWindowTitle(window);
    // Plain ASCII: on X11 a title the C locale cannot convert is not set at all.
    SDL_SetWindowTitle(window, (h.plainTitle + " - " + text).c_str());
    h.noticeWindow = SDL_GetWindowID(window);
    h.noticeUntilNs = hostNowNs() + noticeNs;
}

void endNoticeIfDue(SdlHost& h, std::int64_t nowNs) {
    if (h.noticeUntilNs == 0 || nowNs < h.noticeUntilNs) return;
    h.noticeUntilNs = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(h.noticeWindow); window != nullptr)
        SDL_SetWindowTitle(window, h.plainTitle.c_str());
}

// F12: the picture as it stands now, at 1x in its colours and stretched to
// 4:3, under the next free zebNNNN name in the current directory. Written
// here on the spot; the clock catches up afterwards as after any hiccup.
void saveScreenshot(SdlHost& h, Machine& m, const SDL_Event& e) {
    if (e.key.repeat != 0) return;
    std::string plain;
    std::string scaled;
    if (!nextShotNames(plain, scaled)) {
        showNotice(h, e.key.windowID, "no free screenshot name");
        return;
    }
    if (writeScreenshot(m.screen, plain.c_str(), scaled.c_str())) {
        showNotice(h, e.key.windowID, "saved " + plain);
        return;
    }
    // Half-written pictures would only take the name of the next try.
    std::remove(plain.c_str());
    std::remove(scaled.c_str());
    showNotice(h, e.key.windowID, "could not save " + plain);
}

// Ctrl+NumLock or Pause, or the window losing the focus: the whole program
// stops here, the clock with it, until the next key press, which the game
// never sees.
void holdForPause(SdlHost& h, Machine& m) {
    const std::int64_t startNs = hostNowNs();
    if (h.audio != nullptr) audioHold(h.audio, startNs);
    for (;;) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50) != 0) {
            if (e.type == SDL_QUIT) endRun(m, 0);
            if (isFullscreenKey(e)) {
                if (e.key.repeat == 0) toggleFullscreen(h.video);
                continue;
            }
            if (isScreenshotKey(e)) {
                saveScreenshot(h, m, e);
                continue;
            }
            if (endsPause(e)) break;
            if (e.type == SDL_WINDOWEVENT) videoHandleEvent(h.video, e);
            if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_JOYDEVICEREMOVED)
                inputHandleEvent(h.input, m, e);
        }
        const std::int64_t now = hostNowNs();
        endNoticeIfDue(h, now);
        // The clock stands still: nothing of the game is due.
        videoPresentIfDue(h.video, m.screen, now, std::numeric_limits<std::int64_t>::max());
    }
    const std::int64_t pausedNs = hostNowNs() - startNs;
    h.realBaseNs += pausedNs;
    if (h.audio != nullptr) audioResume(h.audio, pausedNs);
    inputSwallowTextOfLastKey(h.input);
}

void handleEvent(SdlHost& h, Machine& m, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            endRun(m, 0);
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
        case SDL_RENDER_DEVICE_RESET:
            videoHandleEvent(h.video, e);
            return;
        default:
            break;
    }
    if (isFullscreenKey(e)) {
        if (e.key.repeat == 0) toggleFullscreen(h.video);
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
    endNoticeIfDue(h, hostNowNs());
}

bool sdlHasColour(Machine& m) { return !m.mono; }

void sdlAdvance(Machine& m, std::int64_t toUs) {
    SdlHost& h = hostOf(m);
    std::int64_t now = hostNowNs();
    if (now - h.lastPumpNs >= pumpIntervalNs) {
        pumpEvents(h, m);
        now = hostNowNs();
    }
    if (now - realFor(h, toUs) > stallNs) rebase(h, toUs, now);
    if (realFor(h, toUs) - now <= runAheadNs) {
        // Ahead by less than a few ms, or behind: no sleep, and no skipping
        // of clock to catch up either.
        videoPresentIfDue(h.video, m.screen, now, realFor(h, toUs));
        return;
    }
    for (;;) {
        videoPresentIfDue(h.video, m.screen, now, realFor(h, toUs));
        now = hostNowNs();
        const std::int64_t target = realFor(h, toUs);
        if (now >= target) break;
        std::int64_t wake = target;
        if (now + longestSleepNs < wake) wake = now + longestSleepNs;
        const std::int64_t due = videoNextDueNs(h.video, m.screen, now);
        if (due < wake) wake = due;
        std::this_thread::sleep_for(std::chrono::nanoseconds(wake - now));
        pumpEvents(h, m);  // may pause, shifting the mapping, or end the run
        now = hostNowNs();
    }
}

void sdlNote(Machine& m, int frequency, std::int64_t startUs, std::int64_t endUs) {
    SdlHost& h = hostOf(m);
    if (h.audio == nullptr) return;
    audioNote(h.audio, frequency, realFor(h, startUs), realFor(h, endUs));
}

void sdlSilence(Machine& m, std::int64_t atUs) {
    SdlHost& h = hostOf(m);
    if (h.audio == nullptr) return;
    audioSilence(h.audio, realFor(h, atUs));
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
    const bool inMemory = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (!inMemory) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && std::strstr(asked, driver) != nullptr;
}

}  // namespace

std::int64_t hostNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool openSdlHost(Machine& m, const HostOptions& options) {
    if (openHost != nullptr) return false;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !realDisplay()) {
        SDL_Quit();
        return false;
    }
    SdlHost* h = new SdlHost;
    h->options = options;
    if (h->options.speedPercent < 1) h->options.speedPercent = 100;
    h->video = openVideo(h->options);
    if (h->video == nullptr) {
        delete h;
        SDL_Quit();
        return false;
    }
    // No sound device, or no stick support, is not a reason to stop.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) h->audio = openAudio(h->options);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) inputLoadMappings();
    h->input = openInput();

    m.backend = &sdlBackend;
    m.host = h;
    m.noDisplay = false;
    const std::int64_t now = hostNowNs();
    rebase(*h, m.clockUs, now);
    h->lastPumpNs = now - pumpIntervalNs;

    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(closeAtExit);
        exitHookSet = true;
    }
    openHost = h;
    return true;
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
