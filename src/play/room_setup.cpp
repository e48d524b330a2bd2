// Setting up a room for play: the room drawn, the status line, and the
// actors placed at their starts; after a death with men left only the actors
// are placed again, on the picture as the death left it. Both hand over to
// the frame loop.
#include <string_view>

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/room_drawing.h"
#include "world/vocabulary.h"

namespace zeb {

Step setUpRoom(GameState& g, Machine& m, int) {
    drawRoom(g, m);
    g.screen = "room";
    locate(m.screen, 25, 1);
    printText(m.screen, {std::string_view(g.roomName[roundValue(g.room)])}, Ending::semicolon);
    locate(m.screen, 25, 26);
    printText(m.screen, {"Score-", g.score}, Ending::semicolon);
    locate(m.screen, 1, 1);
    return goTo(replaceActors);
}

Step replaceActors(GameState& g, Machine& m, int) {
    const int r = roundValue(g.room);

    g.itemCount = g.roomItemCount[r];
    const int items = roundValue(g.itemCount);
    for (int k = 1; k <= items; ++k)
        putBlock(m.screen, roundValue(g.itemX[r][k]), roundValue(g.itemY[r][k]), g.spriteKey);

    for (int k = 1; k <= 3; ++k) {
        g.robotX[k] = g.robotStartX[r][k];
        g.robotY[k] = g.robotStartY[r][k];
        putBlock(m.screen, roundValue(g.robotX[k]), roundValue(g.robotY[k]), g.spriteRobot);
    }

    g.heroState = standing;
    g.heroDx = 0;
    g.heroDy = 0;
    g.itemsTaken = 0;
    g.heroX = g.heroStartX[r];
    g.heroY = g.heroStartY[r];
    putHero(g, m);

    // Spare men: blank the icon cells, then at most three icons.
    locate(m.screen, 25, 22);
    printText(m.screen, {"    "}, Ending::semicolon);
    if (g.lives != 1) {
        g.livesShown = g.lives - 1;
        const int shown = roundValue(g.livesShown);
        for (int i = 1; i <= shown && i <= 3; ++i) {
            setPixel(m.screen, 176 + 6 * i, 192, 0);
            drawCommands(m.screen, g.livesIconDraw);
        }
    }

    g.robotDir[1] = 1;
    g.robotDir[2] = -1;
    g.robotDir[3] = 1;
    g.robotTurn = 0;
    locate(m.screen, 1, 1);
    return goTo(playRoom);
}

}  // namespace zeb
