/*
 * Draws the shapes shared by every scene: a two-row platform, and a ladder stack traced by pen
 * commands.
 */
#include "world/shapes.h"

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "world/game_state.h"
#include "world/vocabulary.h"

namespace zeb {

void drawPlatform(Machine& m, int x1, int y, int x2) {
    drawLine(m.screen, x1, y, x2, y, floorColour);
    // Inset one pixel at each end: a platform from 10 to 50 has its lower row from 11 to 49.
    drawLine(m.screen, x1 + 1, y + 1, x2 - 1, y + 1, floorColour);
}

void drawLadderBoxes(GameState& g, Machine& m, int x, int y, int colour, int boxes, int penColour) {
    // Reuses workString's capacity, so a ladder revealed in play allocates nothing.
    g.workString.assign(1, 'C');
    g.workString.push_back(static_cast<char>('0' + colour));
    for (int k = 0; k < boxes; ++k) g.workString.append("R6D3L6U3D3");
    setPixel(m.screen, x, y, penColour);
    drawCommands(m.screen, g.workString);
}

}  // namespace zeb
