// The browser host: the page's canvas showing the surface, the speaker
// through Web Audio, the keyboard and the first gamepad of the page. The
// only code besides the SDL host that touches a device.
#pragma once

#include <cstdint>

namespace zeb {

struct Machine;

struct WebHostOptions {
    // The clock jumps over every wait as with --headless: no devices, no
    // sound, the picture shown only when the run ends.
    bool headless = false;
    int speedPercent = 100;  // 10-1000
    int volume = 100;        // 0-100
    // The page's program is told when the game goes to another screen (its
    // name as the state dump gives it), at the first wait on the new screen:
    // the page follows the game from the menu to play and to a game over.
    void (*screenChanged)(Machine& m, const char* screen) = nullptr;
};

// Installs the browser backend in m. The game then runs in the page's own
// thread: every wait that is not over yet gives the page back to the browser
// until its deadline (or the next key), and resumes where it stopped.
void openWebHost(Machine& m, const WebHostOptions& options);

// Shows the picture as it stands now, whatever changed (the run's end).
void webShowPicture(Machine& m);

// A gamepad the page can read is plugged in (most browsers show a pad to a
// page only after one of its buttons is pressed).
bool webPadPlugged();

}  // namespace zeb
