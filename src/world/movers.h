// Room 5's three moving platforms, whose places are in moverTracks.
#pragma once

namespace zeb {

struct GameState;
struct Machine;

// Each mover's sprite where it is now, by exclusive-or: on or off.
void putMovers(GameState& g, Machine& m);
// Back to where they start (nothing drawn).
void resetMovers(GameState& g);

}  // namespace zeb
