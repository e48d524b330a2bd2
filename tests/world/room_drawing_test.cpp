#include <gtest/gtest.h>

#include "play/play.h"
#include "support/screen_text.h"
#include "world/room_setup.h"
#include "world/tables_fixture.h"

namespace {

using namespace zeb;

class DrawnRoom : public zebtest::LoadedTables {
protected:
    // Draws room n from its own block, as a game started there would.
    void drawRoomNumber(int n) {
        g.room = static_cast<float>(n);
        if (n <= 5) skipToRoom(g, n);
        drawRoom(g, m);
    }
};

struct PixelFact {
    int room, x, y, colour;
    const char* what;
};

const PixelFact pixelFacts[] = {
    {1, 69, 41, 1, "top rung over the platform's second row"},
    {1, 68, 41, 3, "the platform's second row beside the ladder"},
    {1, 69, 72, 1, "extra bottom rung, left end"},
    {1, 72, 72, 1, "extra bottom rung"},
    {1, 72, 74, 1, "last regular rung, 3 rows past yBottom"},
    {1, 72, 75, 0, "below the ladder"},
    {1, 0, 191, 3, "floor"},
    {1, 319, 191, 3, "floor"},
    {2, 185, 59, 2, "diagonal slide, top of the first line"},
    {2, 189, 59, 2, "top bar, right end"},
    {2, 190, 59, 3, "the platform it starts from"},
    {2, 184, 59, 3, "the platform it starts from"},
    {2, 171, 73, 2, "first diagonal half way"},
    {2, 172, 73, 0, "between the diagonals"},
    {2, 173, 73, 2, "second diagonal half way"},
    {2, 156, 88, 2, "bottom bar, left end"},
    {2, 160, 88, 2, "bottom bar, right end"},
    {2, 213, 150, 2, "vertical slide, middle pole"},
    {2, 212, 150, 0, "between poles"},
    {2, 215, 169, 2, "vertical slide, bottom bar"},
    {3, 52, 120, 2, "elevator shaft wall"},
    {3, 60, 120, 0, "inside the shaft"},
    {3, 268, 189, 2, "shaft corner"},
    {3, 100, 67, 3, "platform drawn over the shaft"},
    {4, 10, 49, 1, "ladder 7,31,46: last rung on row 49"},
    {4, 13, 49, 1, "right rail to row 49"},
    {4, 7, 50, 0, "below the ladder"},
    {4, 10, 46, 1, "extra rung on a regular rung"},
    {4, 10, 47, 0, "between rungs"},
    {4, 100, 191, 0, "no floor line"},
    {5, 157, 81, 3, "ramp start"},
    {5, 203, 74, 3, "ramp end"},
    {5, 157, 82, 3, "ramp second row"},
    {5, 86, 23, 3, "first mover"},
    {5, 100, 24, 3, "first mover, right end of its lower row"},
    {5, 93, 24, 0, "first mover, hollow lower row"},
    {5, 128, 185, 3, "third mover"},
    {5, 216, 172, 1, "ladder 213,164,172: extra rung"},
    {5, 216, 173, 1, "its last regular rung"},
    {5, 216, 174, 0, "below it"},
    {6, 50, 191, 3, "floor, first piece"},
    {6, 55, 191, 0, "floor gap"},
    {6, 265, 191, 0, "floor gap"},
    {6, 270, 191, 3, "floor, last piece"},
    {6, 319, 141, 3, "full-width platform, second row"},
    {6, 157, 141, 1, "ladder top"},
    {6, 163, 183, 1, "ladder rail foot"},
    {6, 160, 183, 1, "ladder last rung"},
    {6, 157, 184, 0, "below the ladder"},
    {6, 160, 178, 1, "extra rung"},
    {6, 160, 179, 0, "between rungs"},
};

TEST_F(DrawnRoom, PixelsOfEachRoom) {
    for (int room = 1; room <= 6; ++room) {
        drawRoomNumber(room);
        for (const PixelFact& f : pixelFacts) {
            if (f.room != room) continue;
            EXPECT_EQ(pixel(f.x, f.y), f.colour)
                << "room " << room << " (" << f.x << "," << f.y << ") " << f.what;
        }
    }
}

TEST_F(DrawnRoom, RoomThreeIsSolidOnRows190And191) {
    drawRoomNumber(3);
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(pixel(x, 190), 3) << x;
        ASSERT_EQ(pixel(x, 191), 3) << x;
    }
}

TEST_F(DrawnRoom, TheSpecialRoomTellsTheStartCode) {
    drawRoomNumber(6);
    EXPECT_EQ(zebtest::screenText(m.screen, 1, 1, 39), "   Welcome to the SPECIAL Room !!! This");
    EXPECT_EQ(zebtest::screenText(m.screen, 8, 1, 17), "             ZEBn");
    EXPECT_EQ(zebtest::screenText(m.screen, 11, 1, 37), "Then press `P' to start in that room.");
}

// Every actor starts standing on colour 3: the pixel below his middle column.
TEST_F(DrawnRoom, EveryStartAndItemStandsOnGround) {
    for (int r = 1; r <= 6; ++r) {
        drawRoomNumber(r);
        auto standsOn = [&](float x, float y) {
            return pixel(roundValue(x) + 3, roundValue(y) + 12);
        };
        EXPECT_EQ(standsOn(g.heroStartX[r], g.heroStartY[r]), 3) << "hero, room " << r;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(standsOn(g.robotStartX[r][k], g.robotStartY[r][k]), 3)
                << "robot " << k << ", room " << r;
        for (int k = 1; k <= roundValue(g.roomItemCount[r]); ++k)
            EXPECT_EQ(standsOn(g.itemX[r][k], g.itemY[r][k]), 3) << "item " << k << ", room " << r;
    }
}

TEST_F(DrawnRoom, TheSpecialRoomReadsNoBlock) {
    rewindRoomData(g);
    g.room = 1;
    drawRoom(g, m);
    g.room = 6;
    drawRoom(g, m);
    EXPECT_EQ(g.nextGeometryBlock, 2);
    g.room = 2;
    drawRoom(g, m);
    EXPECT_EQ(pixel(185, 59), 2);  // room 2's diagonal slide
    EXPECT_EQ(g.nextGeometryBlock, 3);
}

TEST_F(DrawnRoom, SpareMenAreShownUpToThree) {
    const struct {
        int lives, icons;
    } cases[] = {{1, 0}, {2, 1}, {4, 3}, {5, 3}, {9, 3}};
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

TEST_F(DrawnRoom, TheFirstIconHasItsShape) {
    drawRoomNumber(1);
    g.lives = 2;
    replaceActors(g, m, 0);
    const char* rows[] = {"..3..", ".333.", ".333.", "..3..", "33333", "..3..", "..3..", ".333."};
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 5; ++dx)
            EXPECT_EQ(pixel(180 + dx, 192 + dy), rows[dy][dx] == '3' ? 3 : 0)
                << 180 + dx << "," << 192 + dy;
}

TEST_F(DrawnRoom, ReplaceActorsPutsEveryoneBackAndHandsOverToPlay) {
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

TEST_F(DrawnRoom, SetUpRoomPrintsTheStatusLine) {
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
