// The five halftime scenes. Every actor moves by erase-move-draw with
// exclusive-or puts at its rounded position; a step is one pass of a
// scene's loop and begins with a short wait, so the scene is seen to move.
#include "shell/halftime_shows.h"

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "world/game_state.h"
#include "world/shapes.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

constexpr int stepCounts = 35;  // the wait that begins every step of a show

void put(Machine& m, float x, float y, const SpriteBlock& sprite) {
    putBlock(m.screen, roundValue(x), roundValue(y), sprite);
}

void moveSprite(Machine& m, const SpriteBlock& sprite, float& x, float& y, float dx, float dy) {
    put(m, x, y, sprite);
    x += dx;
    y += dy;
    put(m, x, y, sprite);
}

void moveHero(GameState& g, Machine& m) {
    moveSprite(m, g.spriteHero, g.heroX, g.heroY, g.heroDx, g.heroDy);
}

void moveRobot(GameState& g, Machine& m, int k) {
    moveSprite(m, g.spriteRobot, g.robotX[k], g.robotY[k], g.robotDir[k], 0);
}

void placeHero(GameState& g, Machine& m, float x, float y, float dx, float dy) {
    g.heroX = x;
    g.heroY = y;
    g.heroDx = dx;
    g.heroDy = dy;
    put(m, x, y, g.spriteHero);
}

void placeRobot(GameState& g, Machine& m, int k, float x, float y, float dir, bool drawn) {
    g.robotX[k] = x;
    g.robotY[k] = y;
    g.robotDir[k] = dir;
    if (drawn) put(m, x, y, g.spriteRobot);
}

// A ladder of `boxes` 6 by 3 boxes in `colour` below its top-left corner.
void drawLadder(GameState& g, Machine& m, int x, int y, int colour, int boxes) {
    drawLadderBoxes(g, m, x, y, colour, boxes, colour);
}

}  // namespace

// Zeb jumps a gap in the floor; the robots marching after him drop into it.
void gapShow(GameState& g, Machine& m) {
    drawLine(m.screen, 0, 110, 60, 110, 3);
    drawLine(m.screen, 84, 110, 319, 110, 3);
    placeHero(g, m, 50, 98, 0, 0);
    g.heroState = 0;  // here the step count of Zeb's jump
    for (int k = 1; k <= 3; ++k) placeRobot(g, m, k, 10.0f - 20.0f * k, 98, 0, false);

    for (g.halftimeTick = 1; g.halftimeTick <= 140; g.halftimeTick += 1) {
        pause(m, stepCounts);
        if (g.heroState == 0) {
            moveSprite(m, g.spriteHero, g.heroX, g.heroY, 1, 0);
            if (g.heroX == 57) {  // the jump over the gap
                g.heroState = 1;
                g.heroDx = 1;
            }
            if (g.heroX > 110) {  // hops on the spot from here on
                g.heroState = 1;
                g.heroDx = 0;
            }
        } else {
            g.heroState += 1;
            g.heroDy = g.heroState < 14 ? -1.0f : 1.0f;
            moveHero(g, m);
            if (g.heroState == 25) g.heroState = 0;
        }
        // A robot is drawn only while it is on the screen.
        for (int k = 1; k <= 3; ++k) {
            if (g.robotX[k] > 0) put(m, g.robotX[k], g.robotY[k], g.spriteRobot);
            if (g.robotX[k] < 60) g.robotX[k] += 1;
            else g.robotY[k] += 1;
            if (g.robotX[k] > 0) put(m, g.robotX[k], g.robotY[k], g.spriteRobot);
        }
    }
}

// Zeb climbs to a platform; the robots crash into each other at the
// ladder's foot, flash inverted, and are wiped out.
void crashShow(GameState& g, Machine& m) {
    drawPlatform(m, 80, 150, 240);
    drawPlatform(m, 140, 110, 180);
    drawLadder(g, m, 157, 111, 2, 9);
    placeHero(g, m, 117, 138, 1, 0);
    placeRobot(g, m, 1, 85, 138, 1, true);
    placeRobot(g, m, 2, 230, 138, -1, true);

    for (g.i = 1; g.i <= 100; g.i += 1) {
        pause(m, stepCounts);
        if (g.heroX == 157) {
            g.heroDx = 0;
            g.heroDy = -1;
        }
        if (g.heroY == 98) g.heroDy = 0;
        moveHero(g, m);
        if (g.i > 85) continue;
        if (g.i == 85) {
            fillBox(m.screen, 154, 138, 167, 149, 0);
        } else if (g.robotX[1] == 154) {
            // The same inverted picture in every step until the black box.
            g.robotDir[1] = 0;
            g.robotDir[2] = 0;
            putBlock(m.screen, roundValue(g.robotX[1]), roundValue(g.robotY[1]), g.spriteRobot,
                     PutAction::invertedCopy);
            putBlock(m.screen, roundValue(g.robotX[2]), roundValue(g.robotY[2]), g.spriteRobot,
                     PutAction::invertedCopy);
        } else {
            moveRobot(g, m, 1);
            moveRobot(g, m, 2);
        }
    }
}

// Zeb slides down to a lower floor; the robots stop at the upper floor's end.
void slideShow(GameState& g, Machine& m) {
    drawPlatform(m, -1, 110, 150);  // in from the left edge
    drawPlatform(m, 80, 150, 200);
    drawLine(m.screen, 80, 111, 86, 111, slideColour);
    for (int d = 0; d <= 4; d += 2) drawLine(m.screen, 80 + d, 111, 117 + d, 148, slideColour);
    drawLine(m.screen, 117, 148, 123, 148, slideColour);
    placeHero(g, m, 40, 98, 1, 0);
    placeRobot(g, m, 1, 0, 98, 1, true);
    placeRobot(g, m, 2, 10, 98, 1, true);

    for (g.i = 1; g.i <= 150; g.i += 1) {
        pause(m, stepCounts);
        if (g.heroX == 80) g.heroDy = 1;
        if (g.heroX == 120) g.heroDy = 0;
        moveHero(g, m);
        if (g.robotX[2] == 144) {
            g.robotDir[1] = 0;
            g.robotDir[2] = 0;
        }
        moveRobot(g, m, 1);
        moveRobot(g, m, 2);
    }
}

// A moving platform carries Zeb over a gap; the robots, at half a pixel per
// step, stop at the end of the left floor.
void moverShow(GameState& g, Machine& m) {
    drawPlatform(m, -1, 110, 100);  // in from the left edge
    g.moverX1 = 101;
    putBlock(m.screen, 101, 110, g.spriteMover);
    drawPlatform(m, 200, 110, 250);
    drawLadder(g, m, 220, 111, 2, 9);
    drawPlatform(m, 200, 150, 250);
    placeHero(g, m, 80, 98, 1, 0);
    placeRobot(g, m, 1, 20, 98, 0.5f, true);
    placeRobot(g, m, 2, 0, 98, 0.5f, true);

    for (g.i = 1; g.i <= 200; g.i += 1) {
        pause(m, stepCounts);
        if (g.heroX == 220) {
            g.heroDx = 0;
            g.heroDy = 1;
        }
        if (g.heroY == 138) {
            g.heroDx = 1;
            g.heroDy = 0;
        }
        moveHero(g, m);
        if (g.moverX1 < 185 && g.moverX1 + 5 < g.heroX) {
            putBlock(m.screen, roundValue(g.moverX1), 110, g.spriteMover);
            g.moverX1 += 1;
            putBlock(m.screen, roundValue(g.moverX1), 110, g.spriteMover);
        }
        if (g.robotX[1] == 93) g.robotDir[1] = 0;
        if (g.robotX[2] == 85) g.robotDir[2] = 0;
        moveRobot(g, m, 1);
        moveRobot(g, m, 2);
    }
}

// Zeb climbs onto a press and waits on it; the robot following him walks
// under it and the ram comes down on it.
void pressShow(GameState& g, Machine& m) {
    drawPlatform(m, -1, 150, 321);  // from edge to edge
    drawPlatform(m, 100, 100, 190);
    drawLadder(g, m, 157, 101, 1, 12);
    fillBox(m.screen, 105, 102, 125, 115, 2);   // the head, under the platform
    drawBox(m.screen, 105, 116, 125, 150, 3);   // the frame, down to the floor
    fillBox(m.screen, 113, 116, 117, 130, 3);   // the ram
    drawLine(m.screen, 110, 131, 120, 131, 3);  // the ram's foot
    placeHero(g, m, 90, 138, 1, 0);
    placeRobot(g, m, 1, -55, 138, 1, false);

    for (g.i = 1; g.i <= 168; g.i += 1) {
        pause(m, stepCounts);
        pause(m, 15);
        if (g.heroX == 157) {
            g.heroDx = 0;
            g.heroDy = -1;
        }
        if (g.heroY == 88) {
            g.heroDx = -1;
            g.heroDy = 0;
        }
        if (g.heroX == 112 && g.heroY == 88) {
            g.heroDx = 0;
            g.heroDy = 0;
        }
        moveHero(g, m);
        // Off the screen the robot only counts its way in; at x 0 it is put
        // there first, so it first shows at x 1.
        if (g.robotX[1] < 0) {
            g.robotX[1] += 1;
        } else {
            if (g.robotX[1] == 0) put(m, 0, 138, g.spriteRobot);
            moveSprite(m, g.spriteRobot, g.robotX[1], g.robotY[1], 1, 0);
        }
    }

    // The ram slides down onto the robot, one row at a time.
    for (int y = 131; y <= 149; ++y) {
        drawLine(m.screen, 110, y - 1, 120, y - 1, 0);
        drawLine(m.screen, 113, y - 1, 117, y - 1, 3);
        drawLine(m.screen, 110, y, 120, y, 3);
        pause(m, 150);
    }
    pause(m, 500);
}

void runHalftimeShow(GameState& g, Machine& m) {
    switch (roundValue(g.level)) {
        case 2: crashShow(g, m); break;
        case 3: slideShow(g, m); break;
        case 4: moverShow(g, m); break;
        case 5: pressShow(g, m); break;
        default: gapShow(g, m); break;  // level 1, and every level above 5
    }
}

}  // namespace zeb
