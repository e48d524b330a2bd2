// The robots: one of the three acts in each frame, in turn. It patrols its
// floor, may turn towards Zeb when he is on its level, and on the harder
// levels stops, aims and fires a beam along its floor.
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/vocabulary.h"

namespace zeb {

// The robots' random source: a 24-bit generator that starts at 5 when the
// program starts and is never reseeded, so every run draws the same numbers.
float rnd(GameState& g) {
    g.rndState = (g.rndState * 214013u + 1744579u) & 0xFFFFFFu;
    return static_cast<float>(g.rndState) / 16777216.0f;
}

// The robot's sprite goes off and on again by exclusive-or.
static void putRobot(GameState& g, Machine& m, int k) {
    putBlock(m.screen, roundValue(g.robotX[k]), roundValue(g.robotY[k]), g.spriteRobot);
}

static void faceZeb(GameState& g, int k) { g.robotDir[k] = g.robotX[k] > g.heroX ? -1.0f : 1.0f; }

// One patrol step: turn back before the floor ends (robots walk on floors,
// slides and shafts only), then move by the level's pace.
static void walkRobot(GameState& g, Machine& m, int k) {
    if (g.robotsTurnToHero == 1 && g.robotY[k] == g.heroY) faceZeb(g, k);
    // The floor ahead is looked at one pixel out whatever the pace, so a
    // two-pixel robot may stand one column past the floor's end before it turns.
    int c = pointColour(m.screen, roundValue(g.robotX[k] + g.robotDir[k] + 3),
                        roundValue(g.robotY[k] + 12));
    if (!robotCanWalkOn(c)) g.robotDir[k] = -g.robotDir[k];
    putRobot(g, m, k);
    g.robotX[k] = g.robotX[k] + g.robotDir[k] * g.robotStep;
    putRobot(g, m, k);
}

// The beam: flashed along the robot's row five times in colours 1, 2, 3 and
// then drawn once in black, each drawing held for 16 counts so it is seen.
// It overwrites whatever lies on that row, so it leaves a black line behind.
static void flashBeam(GameState& g, Machine& m, int k) {
    int x1 = roundValue(g.beamStartX);
    int x2 = roundValue(g.robotX[k] + g.beamLength);
    int y = roundValue(g.robotY[k] + 4);
    for (int flash = 1; flash <= 5; ++flash) {
        for (int colour = 1; colour <= 3; ++colour) {
            g.beamColour = static_cast<float>(colour);
            drawLine(m.screen, x1, y, x2, y, colour);
            pause(m, 16);
        }
    }
    drawLine(m.screen, x1, y, x2, y, 0);
    pause(m, 16);
}

// An aiming robot counts its turns; at 8 it fires along its floor at Zeb.
static Step aimOrFire(GameState& g, Machine& m, int k) {
    g.robotDir[k] = g.robotDir[k] + 1;
    if (g.robotDir[k] < 8) return frameGoesOn;

    g.beamCapped = 0;
    g.beamDir = g.robotX[k] > g.heroX ? -1.0f : 1.0f;
    g.beamLength = g.robotX[k] - g.heroX - 7;
    if (g.beamLength < 0) g.beamLength = g.heroX - g.robotX[k];
    if (g.beamLength > g.beamReach) {
        g.beamLength = g.beamReach;  // cut at its reach, and then harmless
        g.beamCapped = 1;
    }
    g.beamStartX = g.robotX[k] + (g.beamDir == 1 ? 7.0f : 0.0f);
    g.beamLength = g.beamLength * g.beamDir;
    flashBeam(g, m, k);

    if (g.beamCapped == 0 && g.robotY[k] - 4 < g.heroY && g.heroY < g.robotY[k] + 6)
        return goTo(caughtDeath);
    faceZeb(g, k);
    return frameGoesOn;
}

Step robotUpdate(GameState& g, Machine& m) {
    g.robotTurn = g.robotTurn + 1;
    if (g.robotTurn > 3) g.robotTurn = 1;
    int k = roundValue(g.robotTurn);

    // On the firing levels a number is drawn every turn, whatever the robot
    // is doing; a hit restarts an aim already under way.
    if (g.robotsFire == 1) {
        float r = rnd(g);
        if (r * 100.0f < 5.0f && g.robotY[k] == g.heroY) g.robotDir[k] = 2;
    }

    if (g.robotDir[k] <= 1) {
        walkRobot(g, m, k);
        return frameGoesOn;
    }
    return aimOrFire(g, m, k);
}

}  // namespace zeb
