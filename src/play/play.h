// Playing a room: its set-up, the frame loop, the robots, Zeb's movement,
// the room devices and the ways a room ends. A room is left for good through
// the exits the shell names in GameState::exits.
#pragma once

#include "world/step.h"

namespace zeb {

struct GameState;
struct Machine;

// A frame handler either ends the frame (returns frameGoesOn) or hands over
// to an ending of the room (returns that step).
constexpr Step frameGoesOn{nullptr, 0};
inline bool leavesRoom(const Step& s) { return s.run != nullptr; }

// What a room hook tells the frame: go on with the robot move, skip it, or
// leave the room (room 1's door).
struct HookResult {
    bool skipRobotMove = false;
    Step leave = frameGoesOn;
};

// Room set-up: drawRoom, the status line, then replaceActors.
Step setUpRoom(GameState& g, Machine& m, int arg);
// Items, robots and Zeb at their starts, spare-man icons, per-room state;
// then the frame loop.
Step replaceActors(GameState& g, Machine& m, int arg);

// The frame loop: runs frames until the room ends.
Step playRoom(GameState& g, Machine& m, int arg);

// Robots
float rnd(GameState& g);
Step robotUpdate(GameState& g, Machine& m);

// Zeb's movement state handlers
Step controlStep(GameState& g, Machine& m);
void walkStep(GameState& g, Machine& m);
Step fallStep(GameState& g, Machine& m);
Step jumpStep(GameState& g, Machine& m);
Step climbStep(GameState& g, Machine& m);
// The joystick climb started by controlStep in the same frame skips the
// stick read.
Step climbStepWithReadings(GameState& g, Machine& m);

// Slides and elevators
HookResult slideHook(GameState& g, Machine& m);
Step slideStep(GameState& g, Machine& m);
HookResult elevatorHook(GameState& g, Machine& m);
Step rideStep(GameState& g, Machine& m);

// Rooms 1, 4 and 5
HookResult room1Hook(GameState& g, Machine& m);
HookResult room4Hook(GameState& g, Machine& m);
HookResult room5Hook(GameState& g, Machine& m);

// Room outcomes
Step pickUpItem(GameState& g, Machine& m);             // frameGoesOn unless the room is complete
Step completeRoom(GameState& g, Machine& m, int arg);  // then exits.nextRoom
Step caughtDeath(GameState& g, Machine& m, int arg);
Step fatalFallDeath(GameState& g, Machine& m, int arg);
Step fellOffDeath(GameState& g, Machine& m, int arg);
Step oxygenDeath(GameState& g, Machine& m, int arg);
Step endOfLife(GameState& g, Machine& m, int arg);  // replaceActors, or exits.gameOver

}  // namespace zeb
