// Placeholder, to be written.
#include "play/play.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

Step controlStep(GameState&, Machine&) { return frameGoesOn; }
void walkStep(GameState&, Machine&) {}
Step fallStep(GameState&, Machine&) { return frameGoesOn; }
Step jumpStep(GameState&, Machine&) { return frameGoesOn; }
Step climbStep(GameState&, Machine&) { return frameGoesOn; }
Step climbStepWithReadings(GameState&, Machine&) { return frameGoesOn; }

}  // namespace zeb
