// The title: the game's name, a small scene of its own elements with Zeb
// walking a lap around it, and the menu lines below. The first key ends the
// animation and goes to the menu's key dispatch.
#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "shell/menu_lines.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/shapes.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

constexpr int moverRow = 90;
constexpr int moverHome = 131;  // where the moving platform waits for Zeb
constexpr int moverEnd = 185;   // next to the right platform

// The slide from the top platform, laid over its second row: the top bar
// and four lines, all drawn end points included.
struct SceneLine {
    int x1, y1, x2, y2;
};
constexpr SceneLine slideLines[] = {
    {50, 61, 56, 61}, {50, 61, 77, 88}, {52, 61, 79, 88}, {54, 61, 81, 88}, {56, 61, 83, 88},
};

void putMover(GameState& g, Machine& m) {
    putBlock(m.screen, roundValue(g.moverX1), moverRow, g.spriteMover);
}

void drawScene(GameState& g, Machine& m) {
    locate(m.screen, 1, 20);
    printText(m.screen, {"Brumbel"}, Ending::newline);
    locate(m.screen, 2, 22);
    printText(m.screen, {"Zeb"}, Ending::newline);
    drawPlatform(m, 12, 60, 80);  // the top platform
    for (const SceneLine& l : slideLines) drawLine(m.screen, l.x1, l.y1, l.x2, l.y2, slideColour);
    drawPlatform(m, 50, 90, 130);  // the middle platform
    g.moverX1 = moverHome;
    putMover(g, m);
    drawPlatform(m, 200, 90, 280);  // the right platform
    drawLadderBoxes(g, m, 251, 91, ladderColour, 7, ladderColour);
    drawPlatform(m, 0, 120, 280);                    // the floor
    drawBox(m.screen, 0, 40, 15, 120, shaftColour);  // the tube
    drawMenuBox(m);
    printMenuLines(g, m, 20);
}

// Turns Zeb at the corners of his lap: down the slide, along the middle,
// down the ladder, back along the floor, up the tube and round again.
void steer(GameState& g, Machine& m) {
    if (g.heroY <= 107) {
        if (g.heroX == 4 && g.heroY == 48) {
            g.heroDx = 1;
            g.heroDy = 0;
            putMover(g, m);  // erase
            g.moverX1 = moverHome;
            putMover(g, m);
        }
        if (g.heroX == 50) g.heroDy = 1;
        if (g.heroX == 80) g.heroDy = 0;
        if (g.heroX == 251) {
            g.heroDx = 0;
            g.heroDy = 1;
        }
    } else {
        if (g.heroX == 251) {
            g.heroDx = -1;
            g.heroDy = 0;
        }
        if (g.heroX == 4) {
            g.heroDx = 0;
            g.heroDy = -1;
        }
    }
}

}  // namespace

Step showTitle(GameState& g, Machine& m, int) {
    g.screen = "title";
    drawScene(g, m);
    g.heroX = 30;
    g.heroY = 48;
    g.heroDx = 1;
    putHero(g, m);
    locate(m.screen, 1, 1, 0);

    for (;;) {
        g.key = readKey(m);
        if (!g.key.empty()) return goTo(menuDispatch);  // the joystick button is not read here
        pause(m, 50);
        steer(g, m);
        // The moving platform waits until Zeb is past it, then keeps four
        // pixels to his left until it reaches the right platform.
        if (g.moverX1 < moverEnd && g.moverX1 + 3 < g.heroX) {
            putMover(g, m);
            g.moverX1 += 1;
            putMover(g, m);
        }
        putHero(g, m);
        g.heroX += g.heroDx;
        g.heroY += g.heroDy;
        putHero(g, m);
    }
}

}  // namespace zeb
