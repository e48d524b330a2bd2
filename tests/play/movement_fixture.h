// A small room drawn by hand for in-process tests of the frame handlers: the
// graphics screen, platforms and ladders shaped as the room drawing makes
// them, hand-made 7x12 sprites for Zeb and the robots, and a host that notes
// every tone handed to the generator.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/shapes.h"
#include "world/vocabulary.h"

namespace zebtest {

using namespace zeb;

// Thrown by the end of a run, so a test can run the frame loop up to a stop time.
struct RunEnded {
    std::int64_t clockUs;
};

inline std::vector<int>& heardTones() {
    static std::vector<int> tones;
    return tones;
}

inline const Backend& listeningBackend() {
    static const Backend backend = {[](Machine&) { return true; }, [](Machine&, std::int64_t) {},
                                    [](Machine&, int frequency, std::int64_t, std::int64_t) {
                                        heardTones().push_back(frequency);
                                    },
                                    [](Machine&, std::int64_t) {}};
    return backend;
}

// A block in the captured layout from a picture of '3' (lit) and '.' rows.
inline void makeBlock(SpriteBlock& block, const std::vector<std::string>& rows) {
    const int w = static_cast<int>(rows[0].size());
    const int h = static_cast<int>(rows.size());
    const int rowBytes = (2 * w + 7) / 8;
    block.bytes.fill(0);
    block.bytes[0] = static_cast<std::uint8_t>(2 * w);
    block.bytes[2] = static_cast<std::uint8_t>(h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int colour = rows[y][x] == '.' ? 0 : rows[y][x] - '0';
            block.bytes[4 + y * rowBytes + x / 4] |=
                static_cast<std::uint8_t>(colour << (6 - 2 * (x % 4)));
        }
    }
}

class PlayFixture : public ::testing::Test {
protected:
    std::unique_ptr<GameState> gp = std::make_unique<GameState>();
    std::unique_ptr<Machine> mp = std::make_unique<Machine>();
    GameState& g = *gp;
    Machine& m = *mp;

    void SetUp() override {
        heardTones().clear();
        m.backend = &listeningBackend();
        m.onEnd = [](Machine& mm, int) { throw RunEnded{mm.clockUs}; };
        setScreenMode(m.screen, ScreenMode::graphicsMode);
        enableStickButton(m);
        // Zeb as the game draws him where it matters: his legs at columns 2
        // and 4 of row 10, his feet at columns 1 and 5 of row 11, so column 3
        // of those rows (and column 4 of the bottom row) shows the room.
        std::vector<std::string> hero(10, ".33333.");
        hero.push_back("..3.3..");
        hero.push_back(".3...3.");
        makeBlock(g.spriteHero, hero);
        makeBlock(g.spriteRobot, std::vector<std::string>(12, "3333333"));
        g.soundOn = 1;
        g.controlMode = keyboardMode;
        g.robotStep = 1;
    }

    // A platform record.
    void platform(int x1, int y, int x2) { drawPlatform(m, x1, y, x2); }
    // A ladder record: rails and rungs every third row from yTop, and the
    // extra bottom rung on yBottom, all in the ladders' colour.
    void ladder(int x, int yTop, int yBottom) {
        const int k = (yBottom - yTop) / 3 + 1;
        drawLine(m.screen, x, yTop, x, yTop + 3 * k, ladderColour);
        drawLine(m.screen, x + 6, yTop, x + 6, yTop + 3 * k, ladderColour);
        for (int i = 0; i <= k; ++i)
            drawLine(m.screen, x, yTop + 3 * i, x + 6, yTop + 3 * i, ladderColour);
        drawLine(m.screen, x, yBottom, x + 6, yBottom, ladderColour);
    }
    void placeHero(float x, float y) {
        g.heroX = x;
        g.heroY = y;
        putHero(g, m);
    }
    void placeRobot(int k, float x, float y, float dir) {
        g.robotX[k] = x;
        g.robotY[k] = y;
        g.robotDir[k] = dir;
        putBlock(m.screen, roundValue(x), roundValue(y), g.spriteRobot);
    }
    int pixel(int x, int y) const { return pointColour(m.screen, x, y); }
    // Whether Zeb's sprite shows at (x, y): his two feet.
    bool heroShownAt(int x, int y) const {
        return pixel(x + 1, y + 11) == 3 && pixel(x + 5, y + 11) == 3;
    }
    int litPixels() const {
        int n = 0;
        for (auto p : m.screen.pixels) n += p != 0;
        return n;
    }
    void joystick(int x, int y, bool button = false) {
        g.controlMode = 0;  // any value but keyboardMode
        m.input.liveX = x;
        m.input.liveY = y;
        m.input.liveButton = button;
    }
};

}  // namespace zebtest
