// The pieces of the SDL2 host and how they meet: the window (video), the
// speaker (audio) and the player's devices (input), tied together by the
// pacing of the game clock in host.cpp. Only the files of host/sdl/ include this
// file; it names no SDL type beyond forward declarations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/player_help.h"
#include "host/sdl/host.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace zeb {

struct Machine;
struct Surface;

// Real time for pacing and for the audio thread: one monotonic clock in ns.
std::int64_t hostNowNs();

// ---- video: the window and the picture in it ----
struct SdlVideo;

SdlVideo* openVideo(const HostOptions& options);
void closeVideo(SdlVideo* v);
// Window events (exposed, resized, ...) that call for a fresh picture.
void videoHandleEvent(SdlVideo* v, const SDL_Event& e);
// Returns whether the window is fullscreen now.
bool toggleFullscreen(SdlVideo* v);
void videoSetTitle(SdlVideo* v, const char* title);
// Whether the window should be drawn again now or later (the picture or the
// blink of the text cursor changed, or the window was exposed).
bool videoWantsPresent(const SdlVideo* v, const Surface& s, std::int64_t nowNs);
// Presents the surface when it wants to and the refresh interval allows.
// gameDueNs: when the game's current wait ends (INT64_MAX while paused); a
// present that waits for the display's refresh is put off while the game
// is already due, so the display never holds the game clock back.
void videoPresentIfDue(SdlVideo* v, Surface& s, std::int64_t nowNs, std::int64_t gameDueNs);
// When a present it wants will be allowed (or INT64_MAX when none is wanted).
std::int64_t videoNextDueNs(const SdlVideo* v, const Surface& s, std::int64_t nowNs);

// The host's words over the picture (overlay.cpp): drawn in the window's
// pixels after the picture, never in the game's screen.
struct Overlay {
    std::vector<std::string> notices;  // one box each, stacked in the band
    NoticeBand band;
    std::vector<std::string> menu;     // the host's menu, a box in the middle; none when empty
    int menuSelected = -1;             // its line shown lit
    bool operator==(const Overlay&) const = default;
};
// Shows these words from the next picture on (drawn whole when they changed).
void videoSetOverlay(SdlVideo* v, const Overlay& overlay);
// The boxes of the overlay over a picture lying at `picture` in the canvas,
// in the order drawn; at most `capacity`, returns how many.
int overlayBoxes(const SDL_Rect& picture, const Overlay& overlay, SDL_Rect* out, int capacity);
void drawOverlay(SDL_Surface* canvas, const SDL_Rect& picture, const Overlay& overlay);
// The scale the player asked for (0 for none) and the window's: smaller
// when the one asked for did not fit the desktop's usable area.
void videoScale(const SdlVideo* v, int& asked, int& used);
bool videoFullscreen(const SdlVideo* v);

// ZEB_DEBUG_PRESENTER in the environment: say which way the picture goes.
void tellPresenter(const char* presenter, const std::string& why);

// ---- presenters: how the window's pixels reach the screen ----
// The video draws the whole window, picture and letterbox, on the
// presenter's canvas and hands it the rectangles that changed; what happens
// to them then is the presenter's own business.
struct Presenter {
    virtual ~Presenter() = default;  // closes it
    // The canvas: the window's size in real pixels, kept while that size
    // stays; a new one, to be drawn whole, when it changed. nullptr when
    // none can be had now (a window of no size).
    virtual SDL_Surface* canvas() = 0;
    // Shows these rectangles of the canvas (all of it for count < 0); false
    // when that failed, so the next picture is drawn whole.
    virtual bool show(const SDL_Rect* rects, int count) = 0;

    const char* name = "";  // as ZEB_DEBUG_PRESENTER tells it
    // show() waits for the display's next refresh.
    bool waitsForRefresh = false;
};

// The window's own pixels (SDL's window surface), sent at once; no graphics
// driver is loaded. nullptr, with the reason, when the window has none.
Presenter* openSurfacePresenter(SDL_Window* window, std::string& why);
// An SDL renderer that waits for the display's refresh (--vsync on), on
// whatever driver SDL finds. nullptr, with the reason, when none can be made.
Presenter* openVsyncPresenter(SDL_Window* window, std::string& why);
// The window flags that renderer wants its window made with (OpenGL's),
// so that SDL need not make the window anew under it.
std::uint32_t vsyncWindowFlags();

// ---- audio: the tone generator's schedule rendered on the audio device ----
struct SdlAudio;

SdlAudio* openAudio(const HostOptions& options);  // nullptr when no device
void closeAudio(SdlAudio* a);
// Times in hostNowNs() terms. Notes arrive in the order the game's queue plays them.
void audioNote(SdlAudio* a, int frequency, std::int64_t startNs, std::int64_t endNs);
void audioSilence(SdlAudio* a, std::int64_t atNs);
// The whole program pauses at atNs; resume shifts everything still to play
// by the length of the pause.
void audioHold(SdlAudio* a, std::int64_t atNs);
void audioResume(SdlAudio* a, std::int64_t shiftNs);
// The loudness from now on, 0-100 (0 for the sound off).
void audioVolume(SdlAudio* a, int volume);

// ---- input: keyboard and joysticks ----
struct SdlInput;

// Controller mappings beyond those built into SDL: the community's
// gamecontrollerdb.txt. Call before openInput.
void inputLoadMappings();
SdlInput* openInput();
// The player's key bindings; a key SDL has no name for is told on standard
// error and left out.
// A key SDL has no name for is also added to `skipped`.
void inputBindKeys(SdlInput* in, const std::vector<HostOptions::KeyBinding>& keys,
                   std::vector<SkippedSetting>& skipped);
void closeInput(SdlInput* in);
// Keys typed: pushed to the game's keyboard queue.
void inputHandleEvent(SdlInput* in, Machine& m, const SDL_Event& e);
// Reads the sticks and copies what the open one shows now to the live
// readings, first taking up a stick plugged in or letting go of one pulled
// out; notes the pad's presses.
void inputSampleStick(SdlInput* in, Machine& m);
// A stick is open: there is one to play with, and as nothing wakes a wait
// when it moves, it is read often.
bool inputStickOpen(const SdlInput* in);
// The pad's presses seen by inputSampleStick since the last call, in order:
// a button that went down, or a direction held on (the stick past half its
// travel counts as the D-pad).
std::vector<PadButton> inputTakePadPresses(SdlInput* in);
// The press of A was the host's: the game sees the button up until A is
// let go.
void inputTakeButton(SdlInput* in, Machine& m);
// The key that ended a pause is not delivered: drop the text it produces.
void inputSwallowTextOfLastKey(SdlInput* in);
// Keys the host keeps for itself: the pause, the fullscreen toggle, the
// host's menu and the screenshot.
bool isPauseKey(const SDL_Event& e);
bool isFullscreenKey(const SDL_Event& e);
// Shift, Ctrl, Alt and the like pressed on their own.
bool isModifierKey(const SDL_Event& e);
// F1, the host's menu: kept by the host, never seen by the game.
bool isMenuKey(const SDL_Event& e);
// Esc, which the host takes for its menu where the game has no use for it.
bool isEscapeKey(const SDL_Event& e);
// F12, the screenshot: kept by the host, never seen by the game.
bool isScreenshotKey(const SDL_Event& e);
// A key press that ends a pause (not a modifier on its own, not a repeat),
// or a click into the window.
bool endsPause(const SDL_Event& e);

}  // namespace zeb
