// --dump-state: every number and string of the game state by its name, with
// the clock and the machine's visible settings, one "NAME VALUE" line each.
#pragma once

#include <cstdio>

namespace zeb {

struct GameState;
struct Machine;

// Returns false when the file could not be written.
bool writeStateDump(std::FILE* file, const GameState& g, const Machine& m);

}  // namespace zeb
