// The seven sprites, drawn at start-up from their command strings on the
// cleared screen and captured; from then on only put with exclusive-or.
#pragma once

namespace zeb {

struct GameState;
struct Machine;

enum class SpriteId { hero, robot, key, fallDeath, heroPut, mover, oxygenDeath };

// Draws one sprite from its string (already in GameState) and captures it.
// heroPut is made from spriteHero with an inverted copy.
void buildSprite(GameState& g, Machine& m, SpriteId which);

}  // namespace zeb
