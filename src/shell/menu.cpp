// Placeholder, to be written.
#include "shell/shell.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

Step mainMenu(GameState&, Machine&, int) { return {}; }
Step menuDispatch(GameState&, Machine&, int) { return {}; }
Step newGame(GameState&, Machine&, int) { return {}; }
void applyDifficulty(GameState&) {}

}  // namespace zeb
