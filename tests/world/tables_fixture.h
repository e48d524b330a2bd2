// A machine in the graphics mode with the built-in tables loaded and the
// sprites captured, as the start-up leaves them.
#pragma once

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "world/game_state.h"
#include "world/room_data.h"

namespace zebtest {

class LoadedTables : public ::testing::Test {
protected:
    zeb::GameState g;
    zeb::Machine m;

    void SetUp() override {
        zeb::setScreenMode(m.screen, zeb::ScreenMode::graphicsMode);
        zeb::clearScreen(m.screen);
        zeb::loadRoomTables(g, m);
        zeb::clearScreen(m.screen);
    }

    int pixel(int x, int y) const { return zeb::pointColour(m.screen, x, y); }
};

}  // namespace zebtest
