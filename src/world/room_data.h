// The built-in tables: sprite drawing strings, start positions, room names,
// item positions and the five room geometry blocks, read in order through
// one reading position like a program's DATA lines.
#pragma once

#include <string_view>

namespace zeb {

struct GameState;
struct Machine;

// Reading position: the next item, as text or as a number.
std::string_view readDataText(GameState& g);
float readDataNumber(GameState& g);

// At start-up: the seven strings (each sprite built as soon as its string
// is read), then hero starts, robot starts, names, item counts, items.
void loadRoomTables(GameState& g, Machine& m);
// nextGeometryBlock = 1; the reading position to room 1's block.
void rewindRoomData(GameState& g);
// Positions the reading for the next room's geometry block; advances the
// cursor. The room drawing then reads the block's items with readData*.
void readGeometryBlock(GameState& g);
// For n 1-5: rewind, empty typedCode, skip n-1 blocks. Otherwise nothing.
void skipToRoom(GameState& g, int n);

}  // namespace zeb
