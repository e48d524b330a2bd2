// How a room ends: an item picked up (the last one completes the room and
// counts the oxygen bonus), and the four deaths, which all end in endOfLife.
#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/movers.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

// The 9-pixel-wide death pictures stay on the screen, although Zeb himself
// may stand as far right as x 312.
void keepDeathPictureOnScreen(GameState& g) {
    if (g.heroX > 309) g.heroX = 309;
}

// Zeb gives way to the picture of his death, which stays for 2.5 seconds
// and is taken off again.
void showDeathPicture(GameState& g, Machine& m, const SpriteBlock& picture) {
    putAtHero(g, m, g.spriteHero);
    keepDeathPictureOnScreen(g);
    putAtHero(g, m, picture);
    pause(m, 2500);
    putAtHero(g, m, picture);
}

constexpr const char* bonusFormat = "    ####    ";

// Leaving the room for good, for one of the screens the shell named; a room
// played before they were named is a fault of whoever set it up.
Step leaveRoomFor(StepFn exit) {
    if (exit == nullptr) internalError("a room was left before the shell named its exits");
    return goTo(exit);
}

}  // namespace

Step pickUpItem(GameState& g, Machine& m) {
    // Zeb off, the item off, Zeb back: he stands exactly on it.
    putAtHero(g, m, g.spriteHero);
    putAtHero(g, m, g.spriteKey);
    putAtHero(g, m, g.spriteHero);
    if (soundIsOn(g)) playTune(m, "MBO3L32CFAO4C8");
    g.score += 250;
    locate(m.screen, 25, 32);
    printText(m.screen, {g.score}, Ending::semicolon);
    g.itemsTaken += 1;
    if (g.itemsTaken != g.roomItemCount[roundValue(g.room)]) return frameGoesOn;
    return goTo(completeRoom);
}

Step completeRoom(GameState& g, Machine& m, int) {
    fillBox(m.screen, 91, 65, 210, 120, 0);
    drawBox(m.screen, 91, 65, 210, 120, 3);
    locate(m.screen, 10, 14);
    printText(m.screen, {"Bonus Points"}, Ending::newline);

    // From here on oxygenTicks holds the bonus, counted up in hundreds.
    g.oxygenTicks = oxygenSupply - g.oxygenTicks;
    g.bonusSteps = static_cast<float>(roundValue(g.oxygenTicks) / 100);
    const int steps = roundValue(g.bonusSteps);
    for (int n = 1; n <= steps; ++n) {
        if (soundIsOn(g)) tone(m, 200, 2);
        locate(m.screen, 12, 14);
        printUsing(m.screen, bonusFormat, {n * 100}, Ending::newline);
        tone(m, 200, 0);
        pause(m, 100);
    }
    if (soundIsOn(g)) tone(m, 200, 2);
    locate(m.screen, 12, 14);
    printUsing(m.screen, bonusFormat, {g.oxygenTicks}, Ending::newline);
    tone(m, 200, 0);

    g.score += g.oxygenTicks;
    locate(m.screen, 14, 14);
    printText(m.screen, {"Score:", g.score}, Ending::semicolon);
    pause(m, 500);
    // From the special room the next room is room 2.
    if (g.room == 6) g.room = 1;
    return leaveRoomFor(g.exits.nextRoom);
}

Step caughtDeath(GameState& g, Machine& m, int) {
    putAtHero(g, m, g.spriteHero);
    putAtHero(g, m, g.spriteHeroPut);
    playTune(m, "MN");
    for (int n = 1; n <= 75; ++n) {
        if (soundIsOn(g)) {
            tone(m, 75, 0.1f);
            tone(m, 85, 0.1f);
        }
    }
    pause(m, 1000);
    putAtHero(g, m, g.spriteHeroPut);
    return goTo(endOfLife);
}

Step fatalFallDeath(GameState& g, Machine& m, int) {
    if (soundIsOn(g)) {
        tone(m, 110, 0.5f);
        tone(m, 40, 1);
    }
    showDeathPicture(g, m, g.spriteFallDeath);
    return goTo(endOfLife);
}

Step fellOffDeath(GameState&, Machine& m, int) {
    // Zeb has already left the screen: nothing to draw, nothing to hear.
    pause(m, 2500);
    return goTo(endOfLife);
}

Step oxygenDeath(GameState& g, Machine& m, int) {
    showDeathPicture(g, m, g.spriteOxygenDeath);
    return goTo(endOfLife);
}

Step endOfLife(GameState& g, Machine& m, int) {
    for (int k = 1; k <= 3; ++k) {
        putBlock(m.screen, roundValue(g.robotX[k]), roundValue(g.robotY[k]), g.spriteRobot);
    }
    // Only the items still lying there are erased; the ones picked up are
    // already gone, and all of them come back with the restart.
    const int room = roundValue(g.room);
    const int items = roundValue(g.roomItemCount[room]);
    for (int i = 1; i <= items; ++i) {
        const int x = roundValue(g.itemX[room][i]);
        const int y = roundValue(g.itemY[room][i]);
        if (pointColour(m.screen, x + 3, y + 11) == itemColour)
            putBlock(m.screen, x, y, g.spriteKey);
    }
    g.oxygenTicks = 0;
    if (room == 5) {
        putMovers(g, m);
        resetMovers(g);
        putMovers(g, m);
    }
    g.lives -= 1;
    if (g.lives != 0) return goTo(replaceActors);

    fillBox(m.screen, 120, 90, 204, 108, 0);
    drawBox(m.screen, 120, 90, 204, 108, 3);
    locate(m.screen, 13, 17);
    printText(m.screen, {"GAME OVER"}, Ending::newline);
    g.screen = "gameOver";
    pause(m, 2500);
    return leaveRoomFor(g.exits.gameOver);
}

}  // namespace zeb
