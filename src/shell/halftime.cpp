// The halftime after room 5: the congratulation, the show of the level, and
// the next cycle of rooms at one level higher with one man more.
#include "machine/machine.h"
#include "shell/halftime_shows.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/room_data.h"

namespace zeb {

Step halftimeShow(GameState& g, Machine& m, int) {
    g.screen = "halftime";
    clearScreen(m.screen);
    locate(m.screen, 5, 1);
    printText(m.screen, {"  Congradulations!! You have escaped!!"}, Ending::newline);
    runHalftimeShow(g, m);

    // A new cycle from room 1; above level 5 the robots stay as at level 5.
    rewindRoomData(g);
    g.room = 0;
    g.lives += 1;
    g.level += 1;
    applyDifficulty(g);
    return goTo(nextRoom);
}

}  // namespace zeb
