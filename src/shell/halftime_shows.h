// The five halftime scenes, one per level, in which Zeb escapes the robots.
// Each clears nothing and prints nothing: halftimeShow does that first.
// They borrow the play fields of GameState for their actors; room set-up
// places every actor afresh afterwards.
#pragma once

namespace zeb {

struct GameState;
struct Machine;

void gapShow(GameState& g, Machine& m);    // level 1, and 6 on
void crashShow(GameState& g, Machine& m);  // level 2
void slideShow(GameState& g, Machine& m);  // level 3
void moverShow(GameState& g, Machine& m);  // level 4
void pressShow(GameState& g, Machine& m);  // level 5

// The show of a level.
void runHalftimeShow(GameState& g, Machine& m);

}  // namespace zeb
