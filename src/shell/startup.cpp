// Placeholder, to be written.
#include "shell/shell.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

Step startUp(GameState&, Machine&, int) { return {}; }
Step nextRoom(GameState&, Machine&, int) { return {}; }
Step quitGame(GameState&, Machine&, int) { return {}; }

}  // namespace zeb
