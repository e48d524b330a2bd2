// Placeholder, to be written.
#include "play/play.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

float rnd(GameState&) { return 0; }
Step robotUpdate(GameState&, Machine&) { return frameGoesOn; }

}  // namespace zeb
