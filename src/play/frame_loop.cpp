// Placeholder, to be written.
#include "play/play.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

Step playRoom(GameState&, Machine&, int) { return {}; }

}  // namespace zeb
