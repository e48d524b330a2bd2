// Every ladder of the game is drawn the same way: a pen command string of
// "C" and a colour followed by one "R6D3L6U3D3" box per three rows, built in
// workString and drawn from a pen placed with setPixel.
#pragma once

namespace zeb {

struct GameState;
struct Machine;

// `boxes` 6-by-3 boxes stacked down from (x, y) in `colour`: rails at x and
// x + 6 from row y to y + 3 * boxes, rungs every third row. The pen is
// placed by setPixel(x, y, penColour), whose pixel the first move repaints.
void drawLadderBoxes(GameState& g, Machine& m, int x, int y, int colour, int boxes,
                     int penColour);

}  // namespace zeb
