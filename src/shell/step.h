// Hand-over without return. A screen, a room or an ending that "goes to"
// another returns the next step instead of calling it, and runSteps carries
// on from there, so a game can go from room to room and death to death for
// days without the stack growing.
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

}  // namespace zeb
