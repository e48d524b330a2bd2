// Placeholder, to be written.
#include "world/room_setup.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

void drawRoom(GameState&, Machine&) {}
Step setUpRoom(GameState&, Machine&, int) { return {}; }
Step replaceActors(GameState&, Machine&, int) { return {}; }

}  // namespace zeb
