// A room in process, without the frame loop: the real sprites and room
// drawings on a headless machine, so the room devices can be driven one
// frame handler at a time.
#pragma once

#include <memory>

#include "machine/machine.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/movers.h"
#include "world/room_data.h"
#include "world/room_drawing.h"
#include "world/vocabulary.h"

namespace zebtest {

struct DeviceRoom {
    std::unique_ptr<zeb::GameState> gs = std::make_unique<zeb::GameState>();
    std::unique_ptr<zeb::Machine> mach = std::make_unique<zeb::Machine>();
    zeb::GameState& g = *gs;
    zeb::Machine& m = *mach;

    DeviceRoom() {
        zeb::setScreenMode(m.screen, zeb::ScreenMode::graphicsMode);
        zeb::clearScreen(m.screen);
        zeb::loadRoomTables(g, m);
        zeb::clearScreen(m.screen);
        g.soundOn = -2;
        g.controlMode = zeb::keyboardMode;
        zeb::resetMovers(g);
    }

    // Room n (1-6) as the room drawing makes it, with nothing on it.
    void drawRealRoom(int n) {
        zeb::rewindRoomData(g);
        if (n >= 2 && n <= 5) zeb::skipToRoom(g, n);
        g.room = static_cast<float>(n);
        zeb::drawRoom(g, m);
    }

    // Zeb standing at (x, y), drawn.
    void placeHero(float x, float y) {
        g.heroX = x;
        g.heroY = y;
        g.heroState = zeb::standing;
        zeb::putHero(g, m);
    }

    int px(int x, int y) const { return zeb::pointColour(m.screen, x, y); }
};

}  // namespace zebtest
