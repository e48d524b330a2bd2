// Drawing a room from scratch and placing its actors.
#pragma once

#include "shell/step.h"

namespace zeb {

struct GameState;
struct Machine;

// Clears the screen and draws room `room` (1-5 from the next geometry block,
// 6 the special room).
void drawRoom(GameState& g, Machine& m);
// drawRoom, the status line, then replaceActors.
Step setUpRoom(GameState& g, Machine& m, int arg);
// Items, robots and Zeb at their starts, spare-man icons, per-room state;
// then the frame loop.
Step replaceActors(GameState& g, Machine& m, int arg);

}  // namespace zeb
