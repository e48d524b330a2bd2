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
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "host/player_help.h"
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
constexpr std::int64_t titleNoticeNs = 2000 * nsPerMs;
// Notices shown over the picture at once; an older one makes way.
constexpr std::size_t mostNotices = 4;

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

    // The notices over the picture that go in time (what the window's
    // title tells, and more), newest last; the lasting ones are worked out
    // afresh from what the game shows (player_help.h).
    struct Timed {
        std::string text;
        std::int64_t untilNs = 0;
        bool typed = false;  // what the host typed: the next one takes its place
    };
    std::vector<Timed> notices;
    Device device = Device::keyboard;  // the one the player used last
    PadPicker picker;
    HelpScreen screen = HelpScreen::other;  // as last seen
    std::string playerNote;                 // the game's word, as last seen
    int scaleTold = 0;                      // the scale a notice told of
    // The host's menu (F1, a pad's Start or Back), a pause of its own.
    bool menuOpen = false;
    HostMenu menu;
    bool soundOn = true;
    int volume = 100;
};

SdlHost* openHost = nullptr;  // for the clean-up at exit

SdlHost& hostOf(Machine& m) { return *static_cast<SdlHost*>(m.host); }

// A notice over the picture for `forNs` of real time; the same words
// again only make it stay longer.
void tell(SdlHost& h, const std::string& text, std::int64_t forNs = noticeNs, bool typed = false) {
    const std::int64_t until = hostNowNs() + forNs;
    for (SdlHost::Timed& t : h.notices) {
        if (t.text != text && !(typed && t.typed)) continue;
        t.text = text;
        t.untilNs = until;
        return;
    }
    if (h.notices.size() == mostNotices) h.notices.erase(h.notices.begin());
    h.notices.push_back({text, until, typed});
}

// In the window's title for a while (where a screenshot went), and over
// the picture.
void showNotice(SdlHost& h, const std::string& title, const std::string& shown) {
    h.notice = title;
    h.noticeUntilNs = hostNowNs() + titleNoticeNs;
    h.noticeCount += 1;
    tell(h, shown);
}

HelpScreen screenNow(const Machine& m) {
    return m.view.screen == nullptr ? HelpScreen::other : helpScreenNamed(*m.view.screen);
}

bool keyboardControl(const Machine& m) {
    return m.view.controlMode != nullptr && *m.view.controlMode == 1;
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

HostMenuView menuView(const SdlHost& h, const Machine& m) {
    HostMenuView v;
    v.soundOn = h.soundOn;
    v.volume = h.volume;
    v.fullscreen = videoFullscreen(h.video);
    v.keyboardControl = keyboardControl(m);
    v.screen = screenNow(m);
    v.scripted = m.input.scripted;
    return v;
}

// What the game shows now that the host has something to say about: a new
// level prompt or name entry starts its picker afresh, the game's word to
// the player is told when it comes, and so is a scale brought down to fit.
void followGame(SdlHost& h, const Machine& m) {
    const HelpScreen screen = screenNow(m);
    if (screen != h.screen) {
        h.screen = screen;
        if (screen == HelpScreen::levelPrompt || screen == HelpScreen::nameEntry)
            h.picker = PadPicker{};
    }
    if (m.playerNote != h.playerNote) {
        h.playerNote = m.playerNote;
        if (!m.playerNote.empty()) {
            std::string note = m.playerNote;
            note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
            tell(h, note, settingNoticeNs);
        }
    }
    int asked = 0;
    int used = 0;
    videoScale(h.video, asked, used);
    if (asked > 0 && used < asked && used != h.scaleTold) {
        h.scaleTold = used;
        tell(h, scaleReducedNotice(asked, used), settingNoticeNs);
    }
}

// The words over the picture: the notices that go in time, after what
// lasts while the game stands where it does (the hint for its screen, the
// pause), and the host's menu when it is open.
void showOverlay(SdlHost& h, const Machine& m, std::int64_t nowNs) {
    std::erase_if(h.notices, [nowNs](const SdlHost::Timed& t) { return nowNs >= t.untilNs; });
    followGame(h, m);
    Overlay o;
    o.band = noticeBand(h.screen);
    if (h.menuOpen) {
        o.menu = hostMenuLines(h.menu, menuView(h, m), h.device, o.menuSelected);
    } else {
        HelpSituation s;
        s.screen = h.screen;
        s.device = h.device;
        s.scripted = m.input.scripted;
        s.missingStick = missingStick(h, m);
        s.playerNote = m.playerNote;
        s.picker = h.picker;
        // While the program holds, only how to go on matters.
        if (h.paused) o.notices.push_back(pausedNotice(h.device));
        else
            for (std::string& hint : screenHints(s)) o.notices.push_back(std::move(hint));
    }
    for (const SdlHost::Timed& t : h.notices) o.notices.push_back(t.text);
    videoSetOverlay(h.video, o);
}

void showWords(SdlHost& h, const Machine& m, std::int64_t nowNs) {
    showTitle(h, m, nowNs);
    showOverlay(h, m, nowNs);
}

// The notice that goes first, INT64_MAX for none.
std::int64_t nextNoticeEndNs(const SdlHost& h) {
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    for (const SdlHost::Timed& t : h.notices) due = std::min(due, t.untilNs);
    if (h.noticeUntilNs != 0) due = std::min(due, h.noticeUntilNs);
    return due;
}

void applyVolume(SdlHost& h) {
    if (h.audio != nullptr) audioVolume(h.audio, h.soundOn ? h.volume : 0);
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
        showNotice(h, "no free screenshot name", noFreeShotNameNotice());
        return;
    }
    int err = 0;
    if (writeScreenshot(m.screen, plain.c_str(), scaled.c_str(), &err)) {
        showNotice(h, "saved " + plain, shotSavedNotice(plain));
        return;
    }
    // Half-written pictures would only take the name of the next try.
    std::remove(plain.c_str());
    std::remove(scaled.c_str());
    tellPlayer("cannot save %s: %s", plain.c_str(), std::strerror(err));
    showNotice(h, "could not save " + plain + ": " + std::strerror(err),
               shotFailedNotice(plain, std::strerror(err)));
}

// The next thing the host must do while the game waits, other than the
// game's own deadline: a picture or the cursor's blink, a look at an open
// stick, the end of a notice in the title.
std::int64_t nextHostDueNs(const SdlHost& h, const Machine& m, std::int64_t nowNs) {
    std::int64_t due = videoNextDueNs(h.video, m.screen, nowNs);
    if (inputStickOpen(h.input)) due = std::min(due, h.lastPumpNs + stickIntervalNs);
    return std::min(due, nextNoticeEndNs(h));
}

// A pause waits for its key; only a picture, a notice or a look at the
// pad may be due.
int pauseWaitMs(const SdlHost& h, const Machine& m) {
    const std::int64_t now = hostNowNs();
    std::int64_t due = std::min(videoNextDueNs(h.video, m.screen, now), nextNoticeEndNs(h));
    if (inputStickOpen(h.input)) due = std::min(due, now + stickIntervalNs);
    const std::int64_t leftMs = (due - now + nsPerMs - 1) / nsPerMs;
    return static_cast<int>(std::clamp<std::int64_t>(leftMs, 1, longestPauseWaitMs));
}

// Types a PC key for the player, as the keyboard would, and says so.
void typeForPlayer(SdlHost& h, Machine& m, const KeyPress* keys, int count) {
    for (int i = 0; i < count; ++i) pushKey(m.input, keys[i].bytes, keys[i].length);
    tell(h, typedNotice(keys, count), noticeNs, true);
}

// What one move in the host's menu does; true when the menu closes.
bool doInMenu(SdlHost& h, Machine& m, MenuMove move) {
    const HostMenuView view = menuView(h, m);
    switch (menuMove(h.menu, move, view)) {
        case MenuDeed::none: return false;
        case MenuDeed::resume: return true;
        case MenuDeed::leave: endRun(m, 0);
        case MenuDeed::toggleSound: h.soundOn = !h.soundOn; break;
        case MenuDeed::volumeDown: h.volume = std::max(0, h.volume - volumeStep); break;
        case MenuDeed::volumeUp: h.volume = std::min(100, h.volume + volumeStep); break;
        case MenuDeed::toggleFullscreen: playerTogglesFullscreen(h); return false;
        case MenuDeed::typeControlKey: {
            KeyPress c;
            c.bytes[0] = 'C';
            c.length = 1;
            typeForPlayer(h, m, &c, 1);
            return true;
        }
        case MenuDeed::tellWhereToSwitch: tell(h, switchControlNotice(view)); return false;
    }
    applyVolume(h);
    return false;
}

// The keyboard in the host's menu: the arrows move, Enter or Space chooses,
// Esc, F1 or Backspace goes back.
bool menuMoveOfKey(const SDL_Event& e, MenuMove& move) {
    switch (e.key.keysym.sym) {
        case SDLK_UP:
        case SDLK_KP_8: move = MenuMove::up; return true;
        case SDLK_DOWN:
        case SDLK_KP_2: move = MenuMove::down; return true;
        case SDLK_LEFT:
        case SDLK_KP_4: move = MenuMove::left; return true;
        case SDLK_RIGHT:
        case SDLK_KP_6: move = MenuMove::right; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: move = MenuMove::choose; return true;
        case SDLK_ESCAPE:
        case SDLK_F1:
        case SDLK_BACKSPACE: move = MenuMove::close; return true;
        default: return false;
    }
}

// A key or a pad's press while the program holds: true when the hold ends.
bool keyInHold(SdlHost& h, Machine& m, const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) h.device = Device::keyboard;
    if (!h.menuOpen) {
        if (isMenuKey(e)) {
            h.menuOpen = true;
            h.menu = HostMenu{};
            return false;
        }
        return endsPause(e);
    }
    if (e.type == SDL_MOUSEBUTTONDOWN) return true;
    MenuMove move;
    if (e.type != SDL_KEYDOWN) return false;
    // The page of keys goes back to the menu with any key.
    if (h.menu.showingControls && e.key.repeat == 0 && !isModifierKey(e)) move = MenuMove::close;
    else if (!menuMoveOfKey(e, move)) return false;
    // An arrow held moves on; the rest act once a press.
    if (e.key.repeat != 0 && move != MenuMove::up && move != MenuMove::down &&
        move != MenuMove::left && move != MenuMove::right)
        return false;
    return doInMenu(h, m, move);
}

bool padInHold(SdlHost& h, Machine& m) {
    inputSampleStick(h.input, m);
    for (const PadButton b : inputTakePadPresses(h.input)) {
        h.device = Device::pad;
        // A, which ends the hold or acts in the menu, is not the jump the
        // game would see held afterwards.
        if (b == PadButton::a) inputTakeButton(h.input, m);
        if (!h.menuOpen) {
            if (b == PadButton::start || b == PadButton::back) {
                h.menuOpen = true;
                h.menu = HostMenu{};
                continue;
            }
            if (b == PadButton::up || b == PadButton::down || b == PadButton::left ||
                b == PadButton::right)
                continue;  // a stick off centre ends nothing
            return true;
        }
        MenuMove move = MenuMove::close;  // any button leaves the page of keys
        if (!h.menu.showingControls && !menuMoveOfPad(b, move)) continue;
        if (doInMenu(h, m, move)) return true;
    }
    return false;
}

// Ctrl+NumLock or Pause, or the window losing the focus, or the host's
// menu: the whole program stops here, the clock with it, until the next
// key press or button (which the game never sees), or until the menu is
// left.
void holdProgram(SdlHost& h, Machine& m, bool withMenu) {
    const std::int64_t startNs = hostNowNs();
    if (h.audio != nullptr) audioHold(h.audio, startNs);
    h.paused = true;
    h.menuOpen = withMenu;
    h.menu = HostMenu{};
    const int volumeBefore = h.volume;
    showWords(h, m, startNs);
    inputTakePadPresses(h.input);  // what opened the menu is spent
    for (;;) {
        SDL_Event e;
        bool ends = false;
        if (SDL_WaitEventTimeout(&e, pauseWaitMs(h, m)) != 0) {
            if (e.type == SDL_QUIT) endRun(m, 0);
            if (isFullscreenKey(e)) {
                if (e.key.repeat == 0) playerTogglesFullscreen(h);
            } else if (isScreenshotKey(e)) {
                saveScreenshot(h, m, e);
            } else if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) {
                ends = keyInHold(h, m, e);
            } else if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
                       e.type == SDL_RENDER_DEVICE_RESET) {
                videoHandleEvent(h.video, e);
            }
        }
        if (ends || padInHold(h, m)) break;
        const std::int64_t now = hostNowNs();
        showWords(h, m, now);
        // The clock stands still: nothing of the game is due.
        videoPresentIfDue(h.video, m.screen, now, std::numeric_limits<std::int64_t>::max());
    }
    h.paused = false;
    h.menuOpen = false;
    showWords(h, m, hostNowNs());
    const std::int64_t pausedNs = hostNowNs() - startNs;
    addPause(h.time, pausedNs);
    if (h.audio != nullptr) audioResume(h.audio, pausedNs);
    inputSwallowTextOfLastKey(h.input);
    if (h.volume != volumeBefore && h.options.volumeChanged != nullptr)
        h.options.volumeChanged(h.options, h.volume);
}

void holdForPause(SdlHost& h, Machine& m) { holdProgram(h, m, false); }

// What the pad's presses do on the screen the game is on: the pickers'
// digit and letter, the keys they type, the host's menu.
void handlePadPresses(SdlHost& h, Machine& m) {
    for (const PadButton b : inputTakePadPresses(h.input)) {
        h.device = Device::pad;
        const PadAction a = padPress(h.picker, screenNow(m), b);
        if (a.kind == PadAction::Kind::openMenu) {
            holdProgram(h, m, true);
            return;  // the rest were pressed in the menu
        }
        // Never in a replay: its keys are the recording's.
        if (a.kind != PadAction::Kind::type || m.input.scripted) continue;
        typeForPlayer(h, m, a.keys, a.count);
        if (a.takesButton) inputTakeButton(h.input, m);
    }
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
    if (e.type == SDL_KEYDOWN) h.device = Device::keyboard;
    // F1, and Esc where the game has no use for it (in a room, at the
    // level prompt, and anywhere in a replay): the host's menu.
    if (isMenuKey(e) || (isEscapeKey(e) && (m.input.scripted || screenNow(m) == HelpScreen::room ||
                                            screenNow(m) == HelpScreen::levelPrompt))) {
        holdProgram(h, m, true);
        return;
    }
    inputHandleEvent(h.input, m, e);
}

void pumpEvents(SdlHost& h, Machine& m) {
    h.lastPumpNs = hostNowNs();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handleEvent(h, m, e);
    inputSampleStick(h.input, m);
    handlePadPresses(h, m);
    showWords(h, m, hostNowNs());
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
    if (h.audio == nullptr) tell(h, noSoundNotice());
    applyVolume(h);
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
    std::vector<SkippedSetting> skipped = h->options.skippedSettings;
    inputBindKeys(h->input, h->options.keys, skipped);
    std::stable_sort(
        skipped.begin(), skipped.end(),
        [](const SkippedSetting& a, const SkippedSetting& b) { return a.line < b.line; });
    for (const std::string& notice : skippedSettingNotices(skipped))
        tell(*h, notice, settingNoticeNs);
    h->volume = h->options.volume;
    // The hints speak of the pad when one is there from the start.
    if (inputStickOpen(h->input)) h->device = Device::pad;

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
