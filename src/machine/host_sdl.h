// The SDL2 host: a window showing the surface, the speaker on the audio
// device, keyboard and gamepads. The only code that touches SDL.
#pragma once

namespace zeb {

struct Machine;

struct HostOptions {
    bool fullscreen = false;
    int scale = 0;  // 0: the largest that fits the desktop, at most 4
    bool aspectSquare = false;
    int speedPercent = 100;
    int volume = 100;  // 0-100
    bool focusPause = true;  // losing the window's focus pauses as Ctrl+NumLock does
    // How the picture reaches the window: at the display's refresh, through
    // the X server's Present (no graphics driver loaded) or else a renderer
    // that waits for the refresh, or straight into the window's own pixels.
    // auto: Present where the X server has it, else the renderer only where
    // it draws on a graphics card, since loading a graphics driver costs the
    // start-up about a tenth of a second and the window tens of megabytes.
    enum class Vsync { automatic, on, off };
    Vsync vsync = Vsync::automatic;
};

// Opens the window and the audio device and installs the SDL backend in m.
// Returns false when no display is available at all.
bool openSdlHost(Machine& m, const HostOptions& options);
void closeSdlHost(Machine& m);

}  // namespace zeb
