// The page program's bridge to the page around the game (src/web/page.js):
// what the page shows besides the picture, and what a run leaves behind.
#pragma once

#include <string>

#include "program/run_setup.h"

namespace zeb {

// Shows the one line that says why nothing starts: the problem's bare
// words, or the run set-up's problem as the desktop prints it.
void webPageProblem(const std::string& what);
void webPageProblem(const RunProblem& problem);
// Fetches the script the address names (or takes the one the player picked)
// into the file `into`; false, with the line that says why, if it cannot.
bool webLoadScript(const std::string& path, const char* into, std::string& problem);
// The picture's shape, before anything is shown, and whether the player's
// devices play (not headless, no script): the page shows its controls then.
void webPageSetup(bool aspectSquare, bool headless, bool scripted);
// The control the player last chose with C in the menu, kept by the page
// for the site; automatic when none is.
StartControl webRememberedControl();
void webRememberControl(bool keyboard);
// The game went to another screen (its name as the state dump gives it).
void webPageScreen(const char* screen);
// A game is over: its score and the recording of the run so far, which
// replays to this game over.
void webGameOver(int score, const std::string& recording);
// The run is over: its exit status, whether the stop time ended it, and the
// texts of the dumps, the sound log and the recording.
void webRunEnded(int status, bool stopped, const std::string& state, const std::string& screen,
                 const std::string& sound, const std::string& record);

}  // namespace zeb
