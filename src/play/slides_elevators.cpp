// Placeholder, to be written.
#include "play/play.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

HookResult slideHook(GameState&, Machine&) { return {}; }
Step slideStep(GameState&, Machine&) { return frameGoesOn; }
HookResult elevatorHook(GameState&, Machine&) { return {}; }
Step rideStep(GameState&, Machine&) { return frameGoesOn; }

}  // namespace zeb
