// The page program's bridge to the page around the game: the line that says
// why nothing starts, the script picked or named in the address, the
// picture's shape, the control the player chose last time, the screens the
// game goes to, the recording at a game over and what the run leaves behind.
#include "web/page_bridge.h"

#include "machine/diagnostics.h"

// The page's side (src/web/library_zeb.js).
extern "C" {
// Shows the one line that says why nothing starts.
void zeb_page_problem(const char* line);
// Fetches the script the address names (or takes the one the player picked)
// into the file `into`; 0, or a problem line written to `problem`.
int zeb_load_script(const char* path, const char* into, char* problem, int capacity);
// The picture's shape, before anything is shown, and whether the player's
// devices play (not headless, no script).
void zeb_page_setup(int aspectSquare, int headless, int scripted);
// The control the player last chose with C in the menu, as the page keeps
// it: 1 the keyboard, 2 the joystick, 0 none.
int zeb_remembered_control();
void zeb_remember_control(int keyboard);
// The game went to another screen.
void zeb_page_screen(const char* screen);
// A game is over: its score and the recording so far.
void zeb_page_game_over(int score, const char* recording, int recordingLength);
// The run is over: its exit status, whether the stop time ended it, and the
// texts of the dumps, the sound log and the recording.
void zeb_run_ended(int status, int stopped, const char* state, int stateLength, const char* screen,
                   int screenLength, const char* sound, int soundLength, const char* record,
                   int recordLength);
}

namespace zeb {

void webPageProblem(const std::string& what) { zeb_page_problem(problemLine(what).c_str()); }

void webPageProblem(const RunProblem& problem) { zeb_page_problem(problemText(problem).c_str()); }

bool webLoadScript(const std::string& path, const char* into, std::string& problem) {
    char line[512] = "";
    if (zeb_load_script(path.c_str(), into, line, sizeof line) == 0) return true;
    problem = line;
    return false;
}

void webPageSetup(bool aspectSquare, bool headless, bool scripted) {
    zeb_page_setup(aspectSquare ? 1 : 0, headless ? 1 : 0, scripted ? 1 : 0);
}

StartControl webRememberedControl() {
    switch (zeb_remembered_control()) {
        case 1: return StartControl::keyboard;
        case 2: return StartControl::joystick;
        default: return StartControl::automatic;
    }
}

void webRememberControl(bool keyboard) { zeb_remember_control(keyboard ? 1 : 0); }

void webPageScreen(const char* screen) { zeb_page_screen(screen); }

void webGameOver(int score, const std::string& recording) {
    zeb_page_game_over(score, recording.data(), static_cast<int>(recording.size()));
}

void webRunEnded(int status, bool stopped, const std::string& state, const std::string& screen,
                 const std::string& sound, const std::string& record) {
    zeb_run_ended(status, stopped ? 1 : 0, state.data(), static_cast<int>(state.size()),
                  screen.data(), static_cast<int>(screen.size()), sound.data(),
                  static_cast<int>(sound.size()), record.data(), static_cast<int>(record.size()));
}

}  // namespace zeb
