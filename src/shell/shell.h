// The game shell: start-up and the flow between screens, the main menu, the
// high-score table, the instructions page, the title and the halftime shows.
#pragma once

#include "world/step.h"

namespace zeb {

struct GameState;
struct Machine;

// Start-up and flow. startUp's argument is the control mode the game starts
// under: joystickMode, the game's own start, or keyboardMode.
Step startUp(GameState& g, Machine& m, int startControl);
// Names the screens play leaves a room for (nextRoom, and checkHighScore
// after the game over); startUp does it before anything else.
void linkRoomExits(GameState& g);
Step nextRoom(GameState& g, Machine& m, int arg);
Step quitGame(GameState& g, Machine& m, int arg);

// Screens
void showInstructions(GameState& g, Machine& m);
Step showTitle(GameState& g, Machine& m, int arg);

// Main menu: the full drawing and its key loop; menuDispatch takes the key
// already in g.key (from the title) and then runs the key loop.
Step mainMenu(GameState& g, Machine& m, int arg);
Step menuDispatch(GameState& g, Machine& m, int arg);
Step newGame(GameState& g, Machine& m, int arg);
// The start of every game, before its level is chosen: a clear screen, the
// rooms from the first, three men, no score, level 1.
void resetGame(GameState& g, Machine& m);
void applyDifficulty(GameState& g);

// High scores
void loadHighScores(GameState& g, Machine& m);
Step checkHighScore(GameState& g, Machine& m, int arg);
Step enterName(GameState& g, Machine& m, int position);
// Returns 0 or the errno of a save that failed (the old file stays).
int saveHighScores(GameState& g, Machine& m);
Step showSaveFailure(GameState& g, Machine& m, int err);
Step showHighScores(GameState& g, Machine& m, int arg);

// Halftime: the show of the level, then the new level and nextRoom.
Step halftimeShow(GameState& g, Machine& m, int arg);

}  // namespace zeb
