// The SDL2 host: a window showing the surface, the speaker on the audio
// device, keyboard and gamepads. The only code that touches SDL.
#pragma once

#include <string>
#include <vector>

#include "machine/input.h"
#include "host/player_help.h"

namespace zeb {

struct Machine;

struct HostOptions {
    bool fullscreen = false;
    int scale = 0;  // 0: the largest that fits the desktop, at most 4
    bool aspectSquare = false;
    int speedPercent = 100;
    int volume = 100;        // 0-100
    bool focusPause = true;  // losing the window's focus pauses as Ctrl+NumLock does
    // --vsync on: the picture goes through a renderer that shows each change
    // whole at the display's next refresh, against tearing on a desktop
    // that does not composite; it loads a graphics driver. Off: the
    // window's own pixels, at most one picture a refresh.
    bool vsync = false;
    // Other keys bound to the PC keys the game reads: the game, and any
    // recording, sees the PC key. The host keeps F1, F11, F12 and the pause
    // keys, and Esc where the game has no use for it (a room, the level prompt).
    struct KeyBinding {
        std::string hostKey;  // as SDL names the key: "W", "Keypad 8", "Right Ctrl"
        char pcKey[2] = {0, 0};
        int pcLength = 0;
        std::string where;  // where it was set, for a message: "zeb.conf:12"
        int line = 0;       // its line in the settings file
    };
    std::vector<KeyBinding> keys;
    // The player's settings file, and what is told when the player toggles
    // fullscreen (F11, Alt+Enter), so that the choice is remembered there
    // for the next start; nullptr: not remembered.
    std::string settingsFile;
    void (*fullscreenToggled)(const HostOptions& options, bool fullscreen) = nullptr;
    // The control the game starts under, as the command line or the
    // settings file name it (unset: neither does). The host only carries it
    // for the program, which decides automatic with sdlStickPlugged.
    StartControl control = StartControl::unset;
    // And the volume the player set in the window's menu.
    void (*volumeChanged)(const HostOptions& options, int volume) = nullptr;
    // The lines of the settings file that were skipped, to be shown in the
    // window as well as on standard error.
    std::vector<SkippedSetting> skippedSettings;
};

// Opens the window and the audio device and installs the SDL backend in m.
// Returns false, with SDL's reason in `why`, when no window can be opened.
bool openSdlHost(Machine& m, const HostOptions& options, std::string& why);
void closeSdlHost(Machine& m);

// A joystick or gamepad is plugged in: the one the open window reads as the
// stick. False without a window.
bool sdlStickPlugged(Machine& m);

}  // namespace zeb
