// Placeholder, to be written.
#include "play/play.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

HookResult room1Hook(GameState&, Machine&) { return {}; }
HookResult room4Hook(GameState&, Machine&) { return {}; }
HookResult room5Hook(GameState&, Machine&) { return {}; }

}  // namespace zeb
