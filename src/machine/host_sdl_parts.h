// The pieces of the SDL2 host and how they meet: the window (video), the
// speaker (audio) and the player's devices (input), tied together by the
// pacing of the game clock in host_sdl.cpp. Only host_sdl*.cpp include this
// file; it names no SDL type beyond forward declarations.
#pragma once

#include <cstdint>
#include <string>

#include "machine/host_sdl.h"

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
struct GpuQuestion;
struct X11Present;

// Takes over `present` (see connectPresent) and `question` (see askGpu),
// either nullptr when there is none.
SdlVideo* openVideo(const HostOptions& options, X11Present* present, GpuQuestion* question);
void closeVideo(SdlVideo* v);
// Window events (exposed, resized, ...) that call for a fresh picture.
void videoHandleEvent(SdlVideo* v, const SDL_Event& e);
void toggleFullscreen(SdlVideo* v);
// Whether the window should be drawn again now or later (the picture or the
// blink of the text cursor changed, or the window was exposed).
bool videoWantsPresent(const SdlVideo* v, const Surface& s, std::int64_t nowNs);
// Presents the surface when it wants to and the refresh interval allows.
// gameDueNs: when the game's current wait ends (INT64_MAX while paused); a
// present that may wait for the display's refresh is put off while the game
// is already due, so the display never holds the game clock back.
void videoPresentIfDue(SdlVideo* v, Surface& s, std::int64_t nowNs, std::int64_t gameDueNs);
// When a present it wants will be allowed (or INT64_MAX when none is wanted).
std::int64_t videoNextDueNs(const SdlVideo* v, const Surface& s, std::int64_t nowNs);
// Sleeps until wakeNs, or less when the display frees the way for a picture.
void videoSleepUntil(SdlVideo* v, std::int64_t wakeNs);

// ZEB_DEBUG_PRESENTER in the environment: say which way the picture goes.
void tellPresenter(const char* presenter, const std::string& why);

// ---- the X11 presenter: the window's pixels shown at the display's refresh ----
struct X11Present;

// Its own connection to the X server of $DISPLAY, when that server can take
// the picture as shared memory and show it at a refresh (Present, MIT-SHM
// with pixmaps, XFIXES). Cheap enough to try at every start; nullptr when not.
X11Present* connectPresent();
// Ties it to SDL's window; false, with the reason, when that is no X11
// window it can draw in.
bool presentAttach(X11Present* p, SDL_Window* window, std::string& why);
void closePresent(X11Present* p);  // nullptr is fine
// The connection to the server is gone: the window surface takes over.
bool presentBroken(const X11Present* p);
// Reads what the server has said (a present done, the canvas free again),
// without waiting.
void presentTakeEvents(X11Present* p, std::int64_t nowNs);
// A present is on its way, or the server may still be reading the canvas.
bool presentBusy(const X11Present* p);
// Sleeps until untilNs or until the server says something, then takes it.
void presentWait(X11Present* p, std::int64_t untilNs);
// The canvas, four 8-bit channels, width x height; a new, empty one when the
// size changed. nullptr on failure. Draw on it only while not busy.
SDL_Surface* presentCanvas(X11Present* p, int width, int height);
// Shows the canvas at the next refresh, copying just the given rectangles
// (all of it for count < 0). false when it could not be asked for.
bool presentShow(X11Present* p, const SDL_Rect* rects, int count, std::int64_t nowNs);

// ---- the vsync presenter: a renderer that waits for the display's refresh ----
struct SdlGpu;

// --vsync auto: whether a renderer would draw on a graphics card is asked in
// a child process, so that a software OpenGL driver (its libraries and
// threads) is never loaded into the game only to be turned down. Call before
// SDL_Init: the child makes its own display connection. nullptr on failure.
GpuQuestion* askGpu();
// Waits for the answer (a few seconds at most) and frees the question; why
// tells what the child found.
bool gpuAnswer(GpuQuestion* question, std::string& why);
// Frees a question whose answer is not wanted (nullptr is fine).
void dropGpuQuestion(GpuQuestion* question);
// The renderer on the window as --vsync chooses, or nullptr when the picture
// goes into the window surface instead (or no renderer could be made).
// Takes over `question`.
SdlGpu* openGpu(SDL_Window* window, HostOptions::Vsync choice, GpuQuestion* question);
void closeGpu(SdlGpu* g);
// The picture in memory, four 8-bit channels, the size of the renderer's
// output in real pixels; a new one when that size changed. nullptr on failure.
SDL_Surface* gpuCanvas(SdlGpu* g);
// Uploads the changed rectangles of the canvas (all of it for count < 0) and
// presents the whole, waiting for the refresh. false when it failed.
bool gpuShow(SdlGpu* g, const SDL_Rect* rects, int count);
// The graphics device was reset: the texture is made anew on the next canvas.
void gpuDeviceLost(SdlGpu* g);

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

// ---- input: keyboard and joysticks ----
struct SdlInput;

// Controller mappings beyond those built into SDL: the community's
// gamecontrollerdb.txt. Call before openInput.
void inputLoadMappings();
SdlInput* openInput();
void closeInput(SdlInput* in);
// Keys typed (pushed to the game's keyboard queue) and joysticks plugged in
// or pulled out.
void inputHandleEvent(SdlInput* in, Machine& m, const SDL_Event& e);
// Copies what the open stick shows now to the live readings.
void inputSampleStick(SdlInput* in, Machine& m);
// The key that ended a pause is not delivered: drop the text it produces.
void inputSwallowTextOfLastKey(SdlInput* in);
// Keys the host keeps for itself: the pause, the fullscreen toggle and the
// screenshot.
bool isPauseKey(const SDL_Event& e);
bool isFullscreenKey(const SDL_Event& e);
// F12, the screenshot: kept by the host, never seen by the game.
bool isScreenshotKey(const SDL_Event& e);
// A key press that ends a pause (not a modifier on its own, not a repeat).
bool endsPause(const SDL_Event& e);

}  // namespace zeb
