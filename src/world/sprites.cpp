// Placeholder, to be written.
#include "world/sprites.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

void buildSprite(GameState&, Machine&, SpriteId) {}

}  // namespace zeb
