// The browser host: the page's canvas showing the surface, the speaker
// through Web Audio, the keyboard and the first gamepad of the page. The
// only code besides the SDL host that touches a device, and the only code
// that talks to the page (through the small JavaScript of src/web/).
#pragma once

#include <cstdint>
#include <string>

namespace zeb {

struct Machine;

struct WebHostOptions {
    // The clock jumps over every wait as with --headless: no devices, no
    // sound, the picture shown only when the run ends.
    bool headless = false;
    int speedPercent = 100;  // 10-1000
    int volume = 100;        // 0-100
};

// Installs the browser backend in m. The game then runs in the page's own
// thread: every wait that is not over yet gives the page back to the browser
// until its deadline (or the next key), and resumes where it stopped.
void openWebHost(Machine& m, const WebHostOptions& options);

// Shows the picture as it stands now, whatever changed (the run's end).
void webShowPicture(Machine& m);

// The page around the game.
// Shows the one line that says why nothing starts.
void webPageProblem(const std::string& line);
// Fetches the script the address names (or takes the one the player picked)
// into the file `into`; false, with the line that says why, if it cannot.
bool webLoadScript(const std::string& path, const char* into, std::string& problem);
// The picture's shape, before anything is shown.
void webPageSetup(bool aspectSquare, bool headless);
// The run is over: its exit status, whether the stop time ended it, and the
// texts of the dumps, the sound log and the recording.
void webRunEnded(int status, bool stopped, const std::string& state, const std::string& screen,
                 const std::string& sound, const std::string& record);

}  // namespace zeb
