// Room 2's slides and room 3's elevators. Neither device has a moving part
// on the screen: slides and shafts are drawn once in colour 2 and only Zeb
// moves, one pixel per frame, without his control.
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

// One elevator shaft of room 3: Zeb boards it while his centre column lies
// strictly between the two bounds, and it carries him one way only.
struct Shaft {
    int boardLeft;
    int boardRight;
    int centreX;
    int direction;  // -1 up, +1 down
};

// Tested in this order; the bounds never overlap, so at most one matches.
constexpr Shaft shafts[] = {
    {153, 167, 160, +1},  // middle, down
    {53, 67, 60, -1},     // left, up
    {253, 267, 260, -1},  // right, up
};

constexpr int shaftTop = 55;      // above this the ride is over (an up ride stops at 54)
constexpr int shaftBottom = 177;  // below this too (the down ride stops at 178, the floor)
constexpr int driftLimit = 8;     // how far the centre column may drift from the shaft's centre

}  // namespace

HookResult slideHook(GameState& g, Machine& m) {
    // A slide only takes a hero who stands or walks; a jump passes over it
    // and a fall goes through its lines.
    if (g.heroState > standing) return {};
    if (belowSupportProbe(g, m) != slideColour) return {};
    g.heroState = sliding;

    // The right end of the top bar under his centre column; off the screen
    // the probe reads -1, so the scan always stops.
    const int barRow = roundValue(g.heroY + belowSupportDy);
    int end = roundValue(g.heroX + heroCentreDx);
    while (pointColour(m.screen, end + 1, barRow) == slideColour) ++end;
    g.scratchN = static_cast<float>(end);

    // The slide's three lines on the row below the bar tell its direction.
    const int lineRow = barRow + 1;
    if (pointColour(m.screen, end + 1, lineRow) == slideColour) {
        g.heroDx = 1;
    } else if (pointColour(m.screen, end, lineRow) == slideColour) {
        g.heroDx = 0;
    } else if (pointColour(m.screen, end - 1, lineRow) == slideColour) {
        g.heroDx = -1;
    } else {
        // No line below the bar: heroDx stays as it was, and the robots
        // lose their move in this frame.
        return HookResult{true, frameGoesOn};
    }
    return {};
}

Step slideStep(GameState& g, Machine& m) {
    g.key = readKey(m);  // read and dropped: keys typed while sliding are lost
    putHero(g, m);
    g.heroX += g.heroDx;
    g.heroY += 1;
    putHero(g, m);
    // Only a floor under his centre column ends a slide; the slide's own
    // colour never does, so a slide is safe however long it is.
    if (supportProbe(g, m) == floorColour) g.heroState = standing;
    return frameGoesOn;
}

HookResult elevatorHook(GameState& g, Machine&) {
    // A falling hero drops through a shaft, and one on the room's floor
    // (heroY 178) walks through it.
    if (g.heroY < shaftTop || g.heroY > shaftBottom || g.heroState == falling) return {};
    const float centre = g.heroX + 3;
    for (const Shaft& s : shafts) {
        if (centre > s.boardLeft && centre < s.boardRight) {
            // Set again in every frame of the ride: the direction belongs to
            // the shaft and cannot be changed.
            g.elevatorDir = static_cast<float>(s.direction);
            g.heroState = riding;
            g.shaftCentreX = static_cast<float>(s.centreX);
            break;
        }
    }
    return {};
}

Step rideStep(GameState& g, Machine& m) {
    // Sideways only while the stick is held, or one pixel per arrow key.
    if (g.controlMode != keyboardMode) {
        g.stickX = static_cast<float>(stickX(m));
        g.heroDx = g.stickX < stickCentreLow ? -1.0f : (g.stickX > stickCentreHigh ? 1.0f : 0.0f);
    } else {
        g.heroDx = g.key == leftArrow ? -1.0f : (g.key == rightArrow ? 1.0f : 0.0f);
    }
    if (g.heroY < shaftTop || g.heroY > shaftBottom) g.elevatorDir = 0;

    putHero(g, m);
    g.heroX += g.heroDx;
    g.heroY += g.elevatorDir;
    putHero(g, m);

    // One pixel beyond the drift band and he falls from where he is.
    const float centre = g.heroX + 3;
    if (centre > g.shaftCentreX + driftLimit || centre < g.shaftCentreX - driftLimit) {
        g.heroState = falling;
        g.fallHeight = 0;
        g.heroDx = 0;
    }
    return frameGoesOn;
}

}  // namespace zeb
