/*
 * Draws each of the six rooms on the LoadedTables machine and checks the picture by single pixels,
 * by whole rows, by the special room's text and by where the actors stand. drawRoomNumber sets
 * g.room and, for rooms 1 to 5, first skips the data cursor to that room's block, because drawRoom
 * takes the next block from the cursor. Room 6 reads no block, so the cursor is not moved for it.
 */
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "world/room_drawing.h"
#include "world/tables_fixture.h"

namespace {

using namespace zeb;

class DrawnRoom : public zebtest::LoadedTables {
protected:
    // Draws room n from its own block, as a game started there would.
    void drawRoomNumber(int n) {
        // GameState holds the room number as a float.
        g.room = static_cast<float>(n);
        if (n <= 5) skipToRoom(g, n);
        drawRoom(g, m);
    }
};

// One expected colour (0 to 3, as pointColour returns it) at (x, y) once the room is drawn, with a
// note printed when the check fails.
struct PixelFact {
    int room, x, y, colour;
    const char* what;
};

// The facts for all rooms sit in one table. A coloured pixel paired with a 0 beside it fixes the
// exact end of a rung, rail, bar or floor piece, so an off-by-one in the drawing shows.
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

// Each room is drawn once, and only its own facts are checked against that picture.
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

// Every one of the 320 columns must be colour 3 on both rows.
TEST_F(DrawnRoom, RoomThreeIsSolidOnRows190And191) {
    drawRoomNumber(3);
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(pixel(x, 190), 3) << x;
        ASSERT_EQ(pixel(x, 191), 3) << x;
    }
}

TEST_F(DrawnRoom, TheSpecialRoomTellsTheStartCode) {
    drawRoomNumber(6);
    // The text is read back from the screen by row, starting column and length: the 17 characters
    // at row 8 are 13 blanks and "ZEBn".
    EXPECT_EQ(zebtest::screenText(m.screen, 1, 1, 39), "   Welcome to the SPECIAL Room !!! This");
    EXPECT_EQ(zebtest::screenText(m.screen, 8, 1, 17), "             ZEBn");
    EXPECT_EQ(zebtest::screenText(m.screen, 11, 1, 37), "Then press `P' to start in that room.");
}

// The special room's text is quoted as the game always showed it,
// "coridoor" included.
TEST_F(DrawnRoom, TheSpecialRoomSpellsCoridoorAsItAlwaysDid) {
    // The misspelling is part of the expected text; correcting it in the room would fail this
    // test.
    drawRoomNumber(6);
    EXPECT_EQ(zebtest::screenText(m.screen, 2, 1, 39), "is a secret coridoor between rooms. You");
}

// Every actor starts standing on colour 3: the pixel below his middle column.
TEST_F(DrawnRoom, EveryStartAndItemStandsOnGround) {
    for (int r = 1; r <= 6; ++r) {
        drawRoomNumber(r);
        // Sprites are 7 columns wide and 12 rows tall, so (x + 3, y + 12) is the pixel just under
        // the middle column. The hero in room 3 at 283, 178 looks at (286, 190), which the test
        // above holds solid.
        auto standsOn = [&](float x, float y) {
            return pixel(roundValue(x) + 3, roundValue(y) + 12);
        };
        EXPECT_EQ(standsOn(g.heroStartX[r], g.heroStartY[r]), 3) << "hero, room " << r;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(standsOn(g.robotStartX[r][k], g.robotStartY[r][k]), 3)
                << "robot " << k << ", room " << r;
        // The item count is a float, so it is rounded to bound the loop.
        for (int k = 1; k <= roundValue(g.roomItemCount[r]); ++k)
            EXPECT_EQ(standsOn(g.itemX[r][k], g.itemY[r][k]), 3) << "item " << k << ", room " << r;
    }
}

TEST_F(DrawnRoom, TheSpecialRoomReadsNoBlock) {
    // Drawing room 1 after the rewind moves the counter to 2, and room 6 must leave it there, so
    // room 2 then draws from its own block.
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

}  // namespace
