// Placeholder, to be written.
#include "play/play.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

Step pickUpItem(GameState&, Machine&) { return frameGoesOn; }
Step completeRoom(GameState&, Machine&, int) { return {}; }
Step caughtDeath(GameState&, Machine&, int) { return {}; }
Step fatalFallDeath(GameState&, Machine&, int) { return {}; }
Step fellOffDeath(GameState&, Machine&, int) { return {}; }
Step oxygenDeath(GameState&, Machine&, int) { return {}; }
Step endOfLife(GameState&, Machine&, int) { return {}; }

}  // namespace zeb
