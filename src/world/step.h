// Hand-over without return. A screen, a room or an ending that "goes to"
// another returns the next step instead of calling it, and runSteps carries
// on from there, so a game can go from room to room and death to death for
// days without the stack growing. Every layer above the machine hands over
// this way.
#pragma once

namespace zeb {

struct GameState;
struct Machine;
struct Step;

using StepFn = Step (*)(GameState& g, Machine& m, int arg);

struct Step {
    StepFn run = nullptr;  // nullptr: the program ends
    int arg = 0;           // e.g. the table position for the name entry
};

inline Step goTo(StepFn fn, int arg = 0) { return Step{fn, arg}; }

inline void runSteps(Step step, GameState& g, Machine& m) {
    while (step.run != nullptr) step = step.run(g, m, step.arg);
}

// The screens play hands over to when a room ends for good. They belong to
// the shell, which names them before the first room is played; play takes
// them from here, and so never reaches up into the shell.
struct RoomExits {
    StepFn nextRoom = nullptr;  // the last item taken: the next room, or the halftime
    StepFn gameOver = nullptr;  // the last man lost: the high-score check
};

}  // namespace zeb
