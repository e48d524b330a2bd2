/*
 * Checks the sprite blocks that loading captures into GameState. A block starts with a 4-byte
 * little-endian header, holding twice the width and then the height, followed by rows of 2-bit
 * pixels, four to a byte with the leftmost in the top bits, each row padded to whole bytes.
 * blockRows decodes that layout separately so the expected pictures can be written as text. The
 * tests also pin the key's exact bytes, what loading leaves on the screen, and that putting a
 * block twice restores the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "world/sprites.h"
#include "world/tables_fixture.h"

namespace {

using zebtest::LoadedTables;
using namespace zeb;

// The first header word holds the width in bits at two bits a pixel: the key's 14 gives 7 pixels.
int blockWidth(const SpriteBlock& b) { return (b.bytes[0] | b.bytes[1] << 8) / 2; }
int blockHeight(const SpriteBlock& b) { return b.bytes[2] | b.bytes[3] << 8; }

// The block's pixels as rows of ".123", read straight from its bytes.
std::vector<std::string> blockRows(const SpriteBlock& b) {
    const int w = blockWidth(b);
    // Rows round up to whole bytes: 7 pixels need 14 bits, so 2 bytes, and the mover's 15 need 30,
    // so 4 bytes.
    const int rowBytes = (2 * w + 7) / 8;
    std::vector<std::string> rows;
    for (int y = 0; y < blockHeight(b); ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t byte = b.bytes[4 + static_cast<std::size_t>(y * rowBytes + x / 4)];
            // Pixel x lies in byte x / 4, at bits 7-6 when x % 4 is 0 down to bits 1-0 when it is
            // 3. In the key's third row, bytes 0x01 0x00 give colour 1 only at x = 3.
            const int colour = (byte >> (6 - 2 * (x % 4))) & 3;
            row += colour == 0 ? '.' : static_cast<char>('0' + colour);
        }
        rows.push_back(row);
    }
    return rows;
}

struct SpriteCase {
    const char* name;
    // Picks the GameState field that holds this sprite, so a single table serves every sprite.
    SpriteBlock GameState::*block;
    std::size_t bytes;
    std::vector<std::string> rows;
};

const SpriteCase sprites[] = {
    {"hero",
     &GameState::spriteHero,
     28,
     {"..333..", ".33333.", ".33333.", "..333..", "...3...", "3333333", "..333..", "..333..",
      "..333..", "..333..", "..3.3..", ".3...3."}},
    {"robot",
     &GameState::spriteRobot,
     28,
     {".......", ".......", ".33333.", ".33333.", "...3...", "3333333", ".32223.", ".32223.",
      ".33333.", "..333..", "..3.3..", ".33.33."}},
    {"key",
     &GameState::spriteKey,
     28,
     {".......", ".......", "...1...", "..1.1..", ".1...1.", "..1.1..", "...1...", "...1...",
      "...111.", "...1...", "...111.", "...1..."}},
    {"heroPut",
     &GameState::spriteHeroPut,
     28,
     {"33...33", "3.....3", "3.....3", "33...33", "333.333", ".......", "33...33", "33...33",
      "33...33", "33...33", "33.3.33", "3.333.3"}},
    {"fallDeath",
     &GameState::spriteFallDeath,
     40,
     {".........", ".........", ".........", ".........", ".........", ".........", ".........",
      "...333...", "3.3.3.3.3", ".3333333.", "...3.3...", ".33...33."}},
    {"oxygenDeath",
     &GameState::spriteOxygenDeath,
     40,
     {"..111....", ".11111...", ".11111...", "..111....", "...1.....", "1111111..", "..111....",
      "..111....", "..111....", "..111....", "..1.1....", ".1...1..."}},
    {"mover", &GameState::spriteMover, 12, {"333333333333333", "3.............3"}},
};

TEST_F(LoadedTables, EverySpriteHasItsPixels) {
    for (const SpriteCase& c : sprites) {
        const SpriteBlock& b = g.*c.block;
        EXPECT_EQ(blockRows(b), c.rows) << c.name;
        const int w = blockWidth(b), h = blockHeight(b);
        // The header and the padded rows must add up to the listed size: the key takes 4 + 2 * 12
        // = 28 bytes, the 9-wide pictures 4 + 3 * 12 = 40, and the mover 4 + 4 * 2 = 12.
        EXPECT_EQ(static_cast<std::size_t>(4 + (2 * w + 7) / 8 * h), c.bytes) << c.name;
        EXPECT_LE(c.bytes, b.capacity) << c.name;
    }
}

TEST_F(LoadedTables, TheKeyPacksToItsBytes) {
    // Pins the packing byte for byte, header included, next to the row check above.
    const std::uint8_t expected[28] = {0x0E, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                                       0x04, 0x40, 0x10, 0x10, 0x04, 0x40, 0x01, 0x00, 0x01, 0x00,
                                       0x01, 0x50, 0x01, 0x00, 0x01, 0x50, 0x01, 0x00};
    for (int k = 0; k < 28; ++k) EXPECT_EQ(g.spriteKey.bytes[k], expected[k]) << "byte " << k;
}

TEST_F(LoadedTables, LoadingLeavesOnlyTheLastSpriteOnTheScreen) {
    // Every capture but the last is followed by a clear, and the walks in
    // colour 0 to the figures' bottom rows leave nothing behind.
    GameState fresh;
    // A fresh state is loaded onto the fixture's screen, so the screen shows only what loading
    // itself draws. The last sprite, the out-of-oxygen picture, stays with its top-left at (1, 1).
    loadRoomTables(fresh, m);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (x < 1 || x > 9 || y < 1 || y > 12) {
                ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
            }
    EXPECT_EQ(pixel(3, 1), 1);  // the out-of-oxygen picture's head
    // Its first row "..111...." puts colour 1 at (3, 1) and leaves (1, 1) at 0.
    EXPECT_EQ(pixel(1, 1), 0);
}

TEST_F(LoadedTables, CapturingTheHeroAgainGivesTheSameBlockAndTwoPutsRestore) {
    // A copy, kept so the block can be compared after it is captured again.
    const SpriteBlock first = g.spriteHero;
    clearScreen(m.screen);
    buildSprite(g, m, SpriteId::hero);
    EXPECT_EQ(g.spriteHero.bytes, first.bytes);

    clearScreen(m.screen);
    // Row 55 lies under the hero's sixth row, "3333333", when he is put at y 50.
    drawLine(m.screen, 0, 55, 319, 55, 1);  // a ladder rung under him
    const auto before = m.screen.pixels;
    putBlock(m.screen, 100, 50, g.spriteHero);
    // Putting colour 3 over 1 gives 2, and a second put restores the screen, as an exclusive or
    // would.
    EXPECT_EQ(pixel(100, 55), 2);  // 3 over 1
    putBlock(m.screen, 100, 50, g.spriteHero);
    EXPECT_EQ(m.screen.pixels, before);
}

}  // namespace
