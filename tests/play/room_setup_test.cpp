// Room set-up in process, on the real tables: the status line, and the
// actors, spare men and per-room state that every life in a room starts from.
#include <gtest/gtest.h>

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
