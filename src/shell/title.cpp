// Placeholder, to be written.
#include "shell/shell.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

Step showTitle(GameState&, Machine&, int) { return {}; }

}  // namespace zeb
