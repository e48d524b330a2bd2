// The frame loop: one pass is one frame of a room. Every duration of play
// (oxygen, jumps, the robots' pace and aim) is counted in these frames.
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

// A robot catches Zeb when it is less than 4 pixels away sideways and less
// than 8 up or down, at the positions the previous frame left.
bool caughtByRobot(const GameState& g) {
    for (int k = 1; k <= 3; ++k) {
        if (g.robotX[k] - 4 < g.heroX && g.heroX < g.robotX[k] + 4 && g.robotY[k] - 8 < g.heroY &&
            g.heroY < g.robotY[k] + 8)
            return true;
    }
    return false;
}

// The frame's one key; an extended key keeps only its scan-code character,
// so the arrows arrive as "H", "P", "K", "M", End as "O" and PgDn as "Q".
void readFrameKey(GameState& g, Machine& m) {
    std::string key = readKey(m);
    if (key.size() == 2) {
        g.key.assign(1, key[1]);
    } else {
        g.key.assign(key);
    }
}

HookResult runRoomHook(GameState& g, Machine& m) {
    switch (roundValue(g.room)) {
        case 1: return room1Hook(g, m);
        case 2: return slideHook(g, m);
        case 3: return elevatorHook(g, m);
        case 4: return room4Hook(g, m);
        case 5: return room5Hook(g, m);
        default: return {};  // the special room has no device
    }
}

Step runHeroState(GameState& g, Machine& m) {
    switch (roundValue(g.heroState)) {
        case falling: return fallStep(g, m);
        case jumping: return jumpStep(g, m);
        case climbing: return climbStep(g, m);
        case sliding: return slideStep(g, m);
        case riding: return rideStep(g, m);
        default: return controlStep(g, m);
    }
}

// One frame; frameGoesOn, or the step that ends the room.
Step playFrame(GameState& g, Machine& m) {
    g.oxygenTicks = g.oxygenTicks + 1;
    if (g.oxygenTicks == oxygenSupply) return goTo(oxygenDeath);
    if (soundIsOn(g) && g.oxygenTicks == oxygenWarning) playTune(m, "MBO3G8G8G8G8");

    // No floor under his centre column: he drops straight down.
    if (g.heroState == standing && supportProbe(g, m) != floorColour) {
        g.fallHeight = 0;
        g.heroState = falling;
        g.heroDx = 0;
    }
    if (g.heroState == standing && standsOnItem(g, m)) {
        Step s = pickUpItem(g, m);
        if (leavesRoom(s)) return s;
    }
    if (caughtByRobot(g)) return goTo(caughtDeath);

    readFrameKey(g, m);

    HookResult hook = runRoomHook(g, m);
    if (leavesRoom(hook.leave)) return hook.leave;
    if (!hook.skipRobotMove) {
        Step r = robotUpdate(g, m);
        if (leavesRoom(r)) return r;
    }
    return runHeroState(g, m);
}

}  // namespace

// Entered afresh for a room and for every life in it (through room set-up),
// so the first frame starts at once and each later one after the frame wait.
Step playRoom(GameState& g, Machine& m, int) {
    beginFrames(m);
    for (;;) {
        Step s = playFrame(g, m);
        if (leavesRoom(s)) return s;
        frameWait(m);
    }
}

}  // namespace zeb
