// Drawing a room from scratch: the collision map that play reads back.
#pragma once

namespace zeb {

struct GameState;
struct Machine;

// Clears the screen and draws room `room` (1-5 from the next geometry block,
// 6 the special room).
void drawRoom(GameState& g, Machine& m);

}  // namespace zeb
