// The pieces of the SDL2 host and how they meet: the window (video), the
// speaker (audio) and the player's devices (input), tied together by the
// pacing of the game clock in host_sdl.cpp. Only host_sdl*.cpp include this
// file; it names no SDL type beyond the forward declaration of an event.
#pragma once

#include <cstdint>

#include "machine/host_sdl.h"

union SDL_Event;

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
void toggleFullscreen(SdlVideo* v);
// Whether the window should be drawn again now or later (the picture or the
// blink of the text cursor changed, or the window was exposed).
bool videoWantsPresent(const SdlVideo* v, const Surface& s, std::int64_t nowNs);
// Presents the surface when it wants to and the refresh interval allows.
void videoPresentIfDue(SdlVideo* v, Surface& s, std::int64_t nowNs);
// When a present it wants will be allowed (or INT64_MAX when none is wanted).
std::int64_t videoNextDueNs(const SdlVideo* v, const Surface& s, std::int64_t nowNs);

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
