// The shapes every scene of the game is built from, drawn the same way
// wherever they appear: in the rooms, on the title and in the halftime shows.
#pragma once

namespace zeb {

struct GameState;
struct Machine;

// A platform is two rows thick in floorColour: row y from x1 to x2, and
// row y + 1 one pixel shorter at each end. Zeb stands on it at heroY = y - 12.
// An end beyond the screen's edge is cut there, so a platform from x1 = -1
// fills both rows from column 0.
void drawPlatform(Machine& m, int x1, int y, int x2);

// Every ladder is a pen command string of "C" and a colour followed by one
// "R6D3L6U3D3" box per three rows, built in workString and drawn from a pen
// placed with setPixel: `boxes` 6-by-3 boxes stacked down from (x, y) in
// `colour`, rails at x and x + 6 from row y to y + 3 * boxes, rungs every
// third row. The pen is placed by setPixel(x, y, penColour), whose pixel the
// first move repaints.
void drawLadderBoxes(GameState& g, Machine& m, int x, int y, int colour, int boxes, int penColour);

}  // namespace zeb
