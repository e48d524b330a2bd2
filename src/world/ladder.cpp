#include "world/ladder.h"

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "world/game_state.h"

namespace zeb {

void drawLadderBoxes(GameState& g, Machine& m, int x, int y, int colour, int boxes,
                     int penColour) {
    // Reuses workString's capacity, so a ladder revealed in play allocates nothing.
    g.workString.assign(1, 'C');
    g.workString.push_back(static_cast<char>('0' + colour));
    for (int k = 0; k < boxes; ++k) g.workString.append("R6D3L6U3D3");
    setPixel(m.screen, x, y, penColour);
    drawCommands(m.screen, g.workString);
}

}  // namespace zeb
