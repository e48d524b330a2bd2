/*
 * Checks the built-in room tables that loadRoomTables leaves in GameState, and the reading of room
 * geometry through the data cursor. readDataNumber and readDataText step through the data in
 * order, and readGeometryBlock moves on to the next block and advances nextGeometryBlock.
 * skipToRoom jumps ahead for a typed code, and rewindRoomData starts over. Each test starts from
 * the LoadedTables fixture, whose start-up leaves the cursor at room one's block.
 */
#include <gtest/gtest.h>

#include <string>

#include "world/tables_fixture.h"

namespace {

using zebtest::LoadedTables;
using namespace zeb;

TEST_F(LoadedTables, FillsTheTablesOfEveryRoom) {
    EXPECT_EQ(g.drawMover, "C3;D1;U1;R14;D1");
    EXPECT_EQ(g.livesIconDraw, "C3;G1;R2;D1;L2;R1;D2;L2;R4;L2;D3;G1;E1;F1");
    EXPECT_EQ(g.roomName[1], "Station # 1");
    EXPECT_EQ(g.roomName[4], "The Invisible Ladders");
    EXPECT_EQ(g.roomName[6], "The Special room!");
    EXPECT_EQ(g.heroStartX[3], 283);
    EXPECT_EQ(g.heroStartY[3], 178);
    EXPECT_EQ(g.robotStartX[1][1], 150);
    EXPECT_EQ(g.robotStartY[5][3], 84);
    // Index 0 is only padding, so the array lines up with room numbers 1 to 6. The counts are
    // compared as floats, as the table holds them.
    const float counts[] = {0, 4, 5, 7, 8, 4, 20};
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.roomItemCount[r], counts[r]) << "room " << r;
    // The special room fills the whole item capacity.
    EXPECT_EQ(g.itemX[6][20], 190);
    EXPECT_EQ(g.itemY[6][20], 128);
    EXPECT_EQ(g.itemX[4][8], 100);
    EXPECT_EQ(g.itemY[4][8], 18);
}

TEST_F(LoadedTables, LeavesTheReadingAtRoomOnesBlock) {
    EXPECT_EQ(g.nextGeometryBlock, 1);
    // A block opens with its floor flag, then the marker "P" and the first platform's three
    // numbers.
    EXPECT_EQ(readDataNumber(g), 1);  // floor flag
    EXPECT_EQ(readDataText(g), "P");
    EXPECT_EQ(readDataNumber(g), 30);
    EXPECT_EQ(readDataNumber(g), 40);
    EXPECT_EQ(readDataNumber(g), 108);
}

// Reads a whole block as the room drawing does and counts its records, so a
// value lost or doubled in the data shows as a broken block.
struct BlockShape {
    int floorFlag;
    int platforms, ladders, slides;
};

// Reads markers until "E". After each marker, records repeat until a first number of 999. "S"
// records take 4 numbers and the others 3, so "P" 30 40 108 999 counts one platform.
BlockShape readBlockShape(GameState& g) {
    BlockShape shape{};
    shape.floorFlag = static_cast<int>(readDataNumber(g));
    for (;;) {
        const std::string marker(readDataText(g));
        if (marker == "E") return shape;
        const int values = marker == "S" ? 4 : 3;
        // The reference is chosen before the check below, so an unknown marker is counted as a
        // slide while the EXPECT reports it.
        int& count = marker == "P" ? shape.platforms : marker == "L" ? shape.ladders : shape.slides;
        EXPECT_TRUE(marker == "P" || marker == "L" || marker == "S") << marker;
        while (readDataNumber(g) != 999) {
            for (int k = 1; k < values; ++k) readDataNumber(g);
            ++count;
        }
    }
}

TEST_F(LoadedTables, FiveBlocksOfPlatformsLaddersAndSlides) {
    const BlockShape expected[] = {
        {1, 17, 3, 0}, {1, 18, 8, 10}, {1, 23, 4, 0}, {0, 21, 9, 0}, {0, 31, 10, 0},
    };
    // Starts from the first block. Each readGeometryBlock then positions the cursor on block b and
    // moves the counter to b + 1.
    rewindRoomData(g);
    for (int b = 1; b <= 5; ++b) {
        readGeometryBlock(g);
        EXPECT_EQ(g.nextGeometryBlock, b + 1);
        const BlockShape s = readBlockShape(g);
        EXPECT_EQ(s.floorFlag, expected[b - 1].floorFlag) << "block " << b;
        EXPECT_EQ(s.platforms, expected[b - 1].platforms) << "block " << b;
        EXPECT_EQ(s.ladders, expected[b - 1].ladders) << "block " << b;
        EXPECT_EQ(s.slides, expected[b - 1].slides) << "block " << b;
    }
    // EXPECT_DEATH runs the read in a child process. Reading past room 5's block must stop with
    // "internal error".
    EXPECT_DEATH(readDataText(g), "internal error");  // nothing after room 5's block
}

struct SkipCase {
    int room;
    int floorFlag;
    float x1, y, x2;
};

class SkipToRoom : public LoadedTables, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipToRoom, NextBlockReadIsThatRoomsAndTheCodeIsUsedUp) {
    const SkipCase c = GetParam();
    // Reading two blocks first shows that the skip works from the middle of the data, not only
    // from its start.
    readGeometryBlock(g);  // somewhere in the middle of a game
    readGeometryBlock(g);
    // For room 3 the code is "ZEB3". After the skip, the code is emptied, roomsToSkip is 2 and
    // nextGeometryBlock is 3, and the next block starts 1, "P", 2, 41, 45.
    g.typedCode = "ZEB" + std::to_string(c.room);
    skipToRoom(g, c.room);
    EXPECT_EQ(g.typedCode, "");
    EXPECT_EQ(g.roomsToSkip, c.room - 1);
    EXPECT_EQ(g.nextGeometryBlock, c.room);
    readGeometryBlock(g);
    EXPECT_EQ(readDataNumber(g), c.floorFlag);
    EXPECT_EQ(readDataText(g), "P");
    EXPECT_EQ(readDataNumber(g), c.x1);
    EXPECT_EQ(readDataNumber(g), c.y);
    EXPECT_EQ(readDataNumber(g), c.x2);
}

INSTANTIATE_TEST_SUITE_P(Rooms, SkipToRoom,
                         ::testing::Values(SkipCase{1, 1, 30, 40, 108}, SkipCase{2, 1, 31, 28, 119},
                                           SkipCase{3, 1, 2, 41, 45}, SkipCase{4, 0, 0, 30, 38},
                                           SkipCase{5, 0, 65, 23, 82}));

TEST_F(LoadedTables, SkipToARoomThatCannotStartAGameChangesNothing) {
    // 0 and -1 lie below the first room, and 6 and 7 lie past the five rooms that have blocks. For
    // each of them the cursor, the block counter and the typed code must stay as they were.
    for (int n : {0, 6, 7, -1}) {
        rewindRoomData(g);
        readGeometryBlock(g);
        readGeometryBlock(g);
        const int position = g.dataPosition;
        g.typedCode = "ZEB6";
        skipToRoom(g, n);
        EXPECT_EQ(g.nextGeometryBlock, 3) << n;
        EXPECT_EQ(g.dataPosition, position) << n;
        EXPECT_EQ(g.typedCode, "ZEB6") << n;
    }
}

TEST_F(LoadedTables, ASixthBlockIsAnInternalError) {
    // Reading room 5's block leaves the counter at 6, and there is no sixth block to read.
    skipToRoom(g, 5);
    readGeometryBlock(g);
    EXPECT_EQ(g.nextGeometryBlock, 6);
    EXPECT_DEATH(readGeometryBlock(g), "internal error");
}

TEST_F(LoadedTables, AStringReadAsANumberIsAnInternalError) {
    // Position 0 holds text, so reading it as a number must stop the program.
    g.dataPosition = 0;  // the hero's drawing string
    EXPECT_DEATH(readDataNumber(g), "internal error");
}

}  // namespace
