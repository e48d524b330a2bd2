// Room set-up in process, on the real tables: the status line, and the
// actors, spare men and per-room state that every life in a room starts from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "play/play.h"
#include "support/screen_text.h"
#include "world/room_data.h"
#include "world/room_drawing.h"
#include "world/tables_fixture.h"

namespace {

using namespace zeb;

class RoomSetUp : public zebtest::LoadedTables {
protected:
    // Draws room n from its own block, as a game started there would.
    void drawRoomNumber(int n) {
        g.room = static_cast<float>(n);
        if (n <= 5) skipToRoom(g, n);
        drawRoom(g, m);
    }
};

TEST_F(RoomSetUp, SpareMenAreShownUpToThree) {
    const struct { int lives, icons; } cases[] = {{1, 0}, {2, 1}, {4, 3}, {5, 3}, {9, 3}};
    for (const auto& c : cases) {
        drawRoomNumber(1);
        g.lives = static_cast<float>(c.lives);
        replaceActors(g, m, 0);
        int n = 0;
        for (int y = 192; y < 200; ++y)
            for (int x = 168; x < 200; ++x) n += pixel(x, y) == 3;
        EXPECT_EQ(n, 18 * c.icons) << c.lives << " lives";  // 18 pixels an icon
        EXPECT_EQ(pixel(182, 192), c.icons >= 1 ? 3 : 0) << c.lives << " lives";
        EXPECT_EQ(pixel(194, 192), c.icons >= 3 ? 3 : 0) << c.lives << " lives";
    }
}

TEST_F(RoomSetUp, TheFirstIconHasItsShape) {
    drawRoomNumber(1);
    g.lives = 2;
    replaceActors(g, m, 0);
    const char* rows[] = {"..3..", ".333.", ".333.", "..3..", "33333", "..3..", "..3..", ".333."};
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 5; ++dx)
            EXPECT_EQ(pixel(180 + dx, 192 + dy), rows[dy][dx] == '3' ? 3 : 0)
                << 180 + dx << "," << 192 + dy;
}

TEST_F(RoomSetUp, ReplaceActorsPutsEveryoneBackAndHandsOverToPlay) {
    drawRoomNumber(2);
    g.lives = 3;
    g.heroState = 3;
    g.heroDx = -1;
    g.itemsTaken = 4;
    g.robotDir[1] = 5;
    g.robotTurn = 2;
    const Step next = replaceActors(g, m, 0);
    EXPECT_EQ(next.run, &playRoom);
    EXPECT_EQ(g.heroX, 213);
    EXPECT_EQ(g.heroY, 179);
    EXPECT_EQ(g.heroState, 0);
    EXPECT_EQ(g.heroDx, 0);
    EXPECT_EQ(g.itemsTaken, 0);
    EXPECT_EQ(g.itemCount, 5);
    EXPECT_EQ(g.robotX[2], 65);
    EXPECT_EQ(g.robotY[3], 46);
    EXPECT_EQ(g.robotDir[1], 1);
    EXPECT_EQ(g.robotDir[2], -1);
    EXPECT_EQ(g.robotDir[3], 1);
    EXPECT_EQ(g.robotTurn, 0);
    // The item pick-up cue: colour 1 at the key's foot beside colour 0.
    EXPECT_EQ(pixel(144 + 3, 78 + 11), 1);
    EXPECT_EQ(pixel(144 + 4, 78 + 11), 0);
    EXPECT_EQ(m.screen.cursorRow, 1);
    EXPECT_EQ(m.screen.cursorColumn, 1);
}

// Room 3's robot 2 starts over item 4, two pixels right of it, and the
// special room's robot 1 exactly on item 11. Both are put by exclusive-or, so
// the first picture mixes them; once the robot has walked off, the item shows
// whole again.
TEST_F(RoomSetUp, ARobotStartingOverAnItemMixesWithItUntilItWalksOff) {
    const struct {
        int room, robot, item;
        float robotX, itemX, y;
        int movesOff;  // the robot's moves until it stands clear of the item
    } cases[] = {{3, 2, 4, 120, 118, 97, 9}, {6, 1, 11, 150, 150, 179, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        drawRoomNumber(c.room);
        g.lives = 3;
        g.robotsFire = 0;
        g.robotsTurnToHero = 0;
        g.robotStep = 1;
        replaceActors(g, m, 0);
        ASSERT_EQ(g.robotX[c.robot], c.robotX);
        ASSERT_EQ(g.robotY[c.robot], c.y);
        ASSERT_EQ(g.itemX[c.room][c.item], c.itemX);
        ASSERT_EQ(g.itemY[c.room][c.item], c.y);

        // The picture without this robot: the item whole in its box.
        auto without = std::make_unique<Surface>(m.screen);
        putBlock(*without, roundValue(c.robotX), roundValue(c.y), g.spriteRobot);
        const int x0 = roundValue(c.itemX), y0 = roundValue(c.y);
        ASSERT_EQ(pointColour(*without, x0 + 3, y0 + 11), 1) << "the item's foot";
        auto differing = [&] {
            int n = 0;
            for (int y = y0; y < y0 + 12; ++y)
                for (int x = x0; x < x0 + 7; ++x) n += pixel(x, y) != pointColour(*without, x, y);
            return n;
        };
        EXPECT_GT(differing(), 0) << "the first picture mixes robot and item";

        // Its patrol takes it clear of the item's seven columns.
        int moves = 0;
        while (std::abs(g.robotX[c.robot] - c.itemX) < 7 && moves < 40) {
            g.robotTurn = static_cast<float>(c.robot - 1);
            robotUpdate(g, m);
            ++moves;
        }
        EXPECT_EQ(moves, c.movesOff);
        EXPECT_EQ(differing(), 0) << "the item shows whole again";
    }
}

TEST_F(RoomSetUp, SetUpRoomPrintsTheStatusLine) {
    g.room = 4;
    skipToRoom(g, 4);
    g.score = 250;
    g.lives = 3;
    const Step next = setUpRoom(g, m, 0);
    EXPECT_EQ(next.run, &replaceActors);
    EXPECT_STREQ(g.screen, "room");
    EXPECT_EQ(zebtest::screenText(m.screen, 25, 1, 21), "The Invisible Ladders");
    EXPECT_EQ(zebtest::screenText(m.screen, 25, 26, 11), "Score- 250 ");
    EXPECT_EQ(m.screen.cursorRow, 1);
    EXPECT_EQ(m.screen.cursorColumn, 1);
}

}  // namespace
