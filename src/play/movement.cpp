// Zeb's movement: standing and walking under keyboard or joystick control,
// falling, jumping and climbing. The screen is the map: every decision reads
// a single pixel at a fixed place relative to his sprite.
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

// Walking and jumping turn at the screen edges instead of stopping.
void edgeTurn(GameState& g) {
    if (g.heroX + g.heroDx < leftmostHeroX || g.heroX + g.heroDx > rightmostHeroX)
        g.heroDx = -g.heroDx;
}

// Movement sounds come on the first robot's beat only, one frame in three.
bool onSoundBeat(const GameState& g) { return g.robotTurn == 1 && soundIsOn(g); }

// He stands on a platform when there is floor under him and empty space on
// his feet row (the upper platform's second row is ladder under a ladder).
bool climbEnds(const GameState& g, const Machine& m) {
    return supportProbe(g, m) == floorColour && feetProbe(g, m) == emptyColour;
}

// The lowest heroY at which all rows of Zeb's sprite are still on the screen.
constexpr float lowestOnScreen = screenHeight - heroHeight;

// A climb is bounded only by the screen: it stops at the top edge, and below
// the play area it goes on (he may stand on what he finds there, such as the
// spare-man icons) until one more pixel down would take him past the bottom
// edge; then he is lost, like a fall off the room.
bool climbTo(GameState& g, float newY) {
    if (newY < 0) newY = 0;
    if (newY > lowestOnScreen) return false;
    g.heroY = newY;
    return true;
}

Step keyboardControl(GameState& g, Machine& m) {
    const std::string& key = g.key;
    if (key == leftArrow || key == endKey) {
        g.heroDx = -1;
    } else if (key == rightArrow || key == pgDnKey) {
        g.heroDx = 1;
    } else if (key == upArrow && aboveHeadProbe(g, m) == ladderColour) {
        g.heroState = climbing;  // the climb starts in the next frame
        g.heroDy = -1;
        return frameGoesOn;
    } else if (key == downArrow && belowSupportProbe(g, m) == ladderColour) {
        g.heroState = climbing;
        g.heroDy = 1;
        return frameGoesOn;
    } else if (key == spaceBar) {
        g.heroState = jumping;  // heroDx kept: a walking hero jumps forwards
        g.j = 0;
        return frameGoesOn;
    } else if (!key.empty()) {
        g.heroDx = 0;  // any other key stops him, also Up or Down with no ladder
    }
    if (g.heroDx == 0) return frameGoesOn;
    walkStep(g, m);
    if (key == endKey || key == pgDnKey) g.heroDx = 0;  // End and PgDn move one pixel only
    return frameGoesOn;
}

Step joystickControl(GameState& g, Machine& m) {
    g.heroDx = 0;
    g.heroDy = 0;
    g.stickX = static_cast<float>(stickX(m));
    g.stickY = static_cast<float>(stickY(m));
    if (g.stickX < stickCentreLow) {
        g.heroDx = -1;
    } else if (g.stickX > stickCentreHigh) {
        g.heroDx = 1;
    } else if ((g.stickY < stickCentreLow && aboveHeadProbe(g, m) == ladderColour) ||
               (g.stickY > stickCentreHigh && belowSupportProbe(g, m) == ladderColour)) {
        // A ladder is taken only with the stick centred sideways, and the
        // first rung is climbed at once with the readings just taken.
        g.heroState = climbing;
        g.fallHeight = 0;
        return climbStepWithReadings(g, m);
    }
    if (stickButton(m) == -1) {
        g.heroState = jumping;
        g.j = 0;
        return frameGoesOn;
    }
    if (g.heroDx == 0) return frameGoesOn;
    walkStep(g, m);
    g.heroDx = 0;
    g.heroDy = 0;
    return frameGoesOn;
}

Step keyboardClimb(GameState& g, Machine& m) {
    putHero(g, m);
    const std::string& key = g.key;
    if (key == upArrow) {
        g.heroDy = -1;
    } else if (key == downArrow) {
        g.heroDy = 1;
    } else if (!key.empty()) {
        g.heroDy = 0;  // any other key stops him on the ladder
    }
    if (g.heroDy == -1 && onSoundBeat(g)) tone(m, 550, 0.2f);
    if (g.heroDy == 1 && onSoundBeat(g)) tone(m, 500, 0.2f);
    if (!climbTo(g, g.heroY + g.heroDy)) return goTo(fellOffDeath);
    putHero(g, m);
    if (climbEnds(g, m)) {
        g.heroState = standing;
        g.heroDx = 0;
    }
    return frameGoesOn;
}

}  // namespace

Step controlStep(GameState& g, Machine& m) {
    if (g.controlMode == keyboardMode) return keyboardControl(g, m);
    return joystickControl(g, m);
}

void walkStep(GameState& g, Machine& m) {
    putHero(g, m);
    edgeTurn(g);
    g.heroX = g.heroX + g.heroDx;
    // A one-pixel rise is walked up; anything higher is walked through.
    if (feetProbe(g, m) == floorColour && kneeProbe(g, m) != floorColour) g.heroY = g.heroY - 1;
    putHero(g, m);
    if (onSoundBeat(g)) tone(m, 40, 0.1f);
}

Step fallStep(GameState& g, Machine& m) {
    g.key = readKey(m);  // keys typed during a fall are lost
    putHero(g, m);
    g.heroX = g.heroX + g.heroDx;
    g.heroY = g.heroY + 1;
    g.fallHeight = g.fallHeight + 1;
    // The fall moves first and turns afterwards, so it may reach x 0 or 313.
    edgeTurn(g);
    // heroDy is whatever it held when the fall began (+1 after a jump).
    if (g.heroY + g.heroDy > playAreaLowestY) return goTo(fellOffDeath);
    putHero(g, m);
    if (supportProbe(g, m) == floorColour) {
        g.heroState = standing;
        if (g.fallHeight >= fatalFallHeight) return goTo(fatalFallDeath);
    }
    return frameGoesOn;
}

Step jumpStep(GameState& g, Machine& m) {
    g.j = g.j + 1;
    g.key = readKey(m);  // keys typed during a jump are lost
    g.heroDy = g.j < jumpRiseSteps ? -1.0f : 1.0f;
    if (g.heroY == 0 && g.heroDy == -1) g.heroDy = 0;  // never above the top row
    putHero(g, m);
    edgeTurn(g);
    if (g.heroY + g.heroDy > playAreaLowestY) return goTo(fellOffDeath);
    g.heroX = g.heroX + g.heroDx;
    g.heroY = g.heroY + g.heroDy;
    putHero(g, m);
    if (g.j > jumpRiseSteps && supportProbe(g, m) == floorColour) {
        g.heroState = standing;
        g.heroDx = 0;
    }
    // The last step always hands over to a fall, even right after a landing in it.
    if (g.j == jumpSteps) {
        g.fallHeight = 0;
        g.heroState = falling;
    }
    return frameGoesOn;
}

Step climbStep(GameState& g, Machine& m) {
    if (g.controlMode == keyboardMode) return keyboardClimb(g, m);
    g.stickX = static_cast<float>(stickX(m));
    g.stickY = static_cast<float>(stickY(m));
    return climbStepWithReadings(g, m);
}

Step climbStepWithReadings(GameState& g, Machine& m) {
    putHero(g, m);
    float newY = g.heroY;
    if (g.stickY < stickCentreLow) {
        newY = newY - 1;
        if (onSoundBeat(g)) tone(m, 550, 0.2f);
    }
    if (g.stickY > stickCentreHigh) {
        newY = newY + 1;
        if (onSoundBeat(g)) tone(m, 500, 0.2f);
    }
    if (!climbTo(g, newY)) return goTo(fellOffDeath);
    putHero(g, m);
    if (climbEnds(g, m)) g.heroState = standing;
    return frameGoesOn;
}

}  // namespace zeb
