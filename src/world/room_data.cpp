// Placeholder, to be written.
#include "world/room_data.h"
#include "world/game_state.h"
#include "machine/machine.h"

namespace zeb {

std::string_view readDataText(GameState&) { return {}; }
float readDataNumber(GameState&) { return 0; }
void loadRoomTables(GameState&, Machine&) {}
void rewindRoomData(GameState&) {}
void readGeometryBlock(GameState&) {}
void skipToRoom(GameState&, int) {}

}  // namespace zeb
