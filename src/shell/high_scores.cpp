// Placeholder, to be written.
#include "shell/shell.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

void loadHighScores(GameState&, Machine&) {}
Step checkHighScore(GameState&, Machine&, int) { return {}; }
Step enterName(GameState&, Machine&, int) { return {}; }
void saveHighScores(GameState&, Machine&) {}
Step showHighScores(GameState&, Machine&, int) { return {}; }

}  // namespace zeb
