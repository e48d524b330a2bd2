/*
 * Checks the drawing surface: lines, boxes and pixels, colours and palettes, saving and putting
 * blocks, number formatting and rounding, text printing with wrapping and scrolling, formatted
 * printing, built-in glyphs, change tracking, and misuse that aborts the program. Every fixture
 * test gets a new Surface from SetUp in graphics mode with background 0 and palette 0, so every
 * pixel reads 0. Results are read back only through pointColour, as sets of lit pixels or by
 * matching 8x8 cells against glyph8x8. Several tests reuse one surface across cases, so each case
 * first clears it or moves to a new text row.
 */
#include "machine/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zeb {
namespace {

using Points = std::set<std::pair<int, int>>;

class SurfaceTest : public ::testing::Test {
protected:
    // A new Surface for each test, so no pixels, cursor or pen position carry over from another
    // test.
    void SetUp() override {
        screen = std::make_unique<Surface>();
        setScreenMode(*screen, ScreenMode::graphicsMode);
        // Background 0 with palette 0 also leaves `bright` off; the colour tests start from this
        // state.
        setColour(*screen, 0, 0);
    }

    // Every pixel that is not colour 0.
    Points litPixels() const {
        Points lit;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (pointColour(*screen, x, y) != 0) lit.insert({x, y});
        return lit;
    }

    // Whether the 8x8 cell at text row/column shows exactly the glyph of `code`.
    bool cellShows(int row, int column, char code) const {
        // Glyph rows are bytes with the leftmost pixel in bit 7. A set bit must read colour 3 and
        // a clear bit colour 0, so text counts as correct only if it fully replaced the cell. Rows
        // and columns start at 1: row 25, column 26 is the cell at x 200, y 192.
        const std::uint8_t* glyph = glyph8x8(static_cast<std::uint8_t>(code));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int want = ((glyph[y] >> (7 - x)) & 1) ? 3 : 0;
                if (pointColour(*screen, 8 * (column - 1) + x, 8 * (row - 1) + y) != want)
                    return false;
            }
        return true;
    }

    // Checks consecutive cells to the right of `column`. An empty string always matches.
    bool rowShows(int row, int column, const std::string& text) const {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!cellShows(row, column + static_cast<int>(i), text[i])) return false;
        return true;
    }

    std::unique_ptr<Surface> screen;
};

// The key item: 7 by 12 pixels, 28 bytes.
const std::vector<std::uint8_t> keyBytes = {
    0x0E, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x40, 0x10, 0x10,
    0x04, 0x40, 0x01, 0x00, 0x01, 0x00, 0x01, 0x50, 0x01, 0x00, 0x01, 0x50, 0x01, 0x00};

// Only the first 28 bytes are set; the rest of `bytes` keeps whatever SpriteBlock starts with.
SpriteBlock keyBlock() {
    SpriteBlock block;
    std::copy(keyBytes.begin(), keyBytes.end(), block.bytes.begin());
    return block;
}

// ---- lines, boxes, pixels ----

TEST_F(SurfaceTest, FullWidthLineSetsExactlyItsRow) {
    drawLine(*screen, 0, 191, 319, 191, 3);
    Points row;
    for (int x = 0; x < 320; ++x) row.insert({x, 191});
    EXPECT_EQ(litPixels(), row);
    EXPECT_EQ(pointColour(*screen, 100, 191), 3);
}

TEST_F(SurfaceTest, ShallowLinePlotsOnePixelPerColumn) {
    // No colour is given, and `drawColour` ends at 3. An x-major line with dx 46 and dy -7 has an
    // error term starting at 23 that grows by 7 per column and steps y on reaching 46: 30, 37, 44,
    // 51 gives the first run of four, 157 to 160.
    drawLine(*screen, 157, 81, 203, 74);
    Points expected;
    const struct {
        int y, from, to;
    } runs[] = {{81, 157, 160}, {80, 161, 166}, {79, 167, 173}, {78, 174, 179},
                {77, 180, 186}, {76, 187, 193}, {75, 194, 199}, {74, 200, 203}};
    for (const auto& run : runs)
        for (int x = run.from; x <= run.to; ++x) expected.insert({x, run.y});
    ASSERT_EQ(expected.size(), 47u);
    EXPECT_EQ(litPixels(), expected);
    EXPECT_EQ(screen->lastPointX, 203);
    EXPECT_EQ(screen->lastPointY, 74);
    EXPECT_EQ(screen->drawColour, 3);
}

TEST_F(SurfaceTest, LinesPlotMaxLengthPlusOnePixelsWithBothEnds) {
    const struct {
        int x1, y1, x2, y2;
    } lines[] = {{10, 10, 10, 10}, {10, 10, 20, 20}, {20, 20, 10, 10}, {5, 50, 9, 10},
                 {300, 5, 0, 9},   {40, 40, 43, 39}, {0, 0, 319, 199}, {7, 3, 2, 3}};
    for (const auto& l : lines) {
        clearScreen(*screen);
        drawLine(*screen, l.x1, l.y1, l.x2, l.y2, 1);
        // One pixel per step along the longer axis plus the start. For 5,50 to 9,10 that is max(4,
        // 40) + 1 = 41, and for 300,5 to 0,9 it is 301, whichever way the line runs.
        const std::size_t expected =
            static_cast<std::size_t>(std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1);
        EXPECT_EQ(litPixels().size(), expected)
            << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
        EXPECT_EQ(pointColour(*screen, l.x1, l.y1), 1);
        EXPECT_EQ(pointColour(*screen, l.x2, l.y2), 1);
    }
}

TEST_F(SurfaceTest, EqualLengthsAreYMajorAndStepAlongTheDiagonal) {
    // |dx| = |dy|: minor steps each time, a clean diagonal.
    drawLine(*screen, 0, 0, 3, 3);
    EXPECT_EQ(litPixels(), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    clearScreen(*screen);
    // y-major, the error starting at half the major length: the minor axis
    // steps already after the first pixel.
    drawLine(*screen, 0, 0, 2, 4);
    // The error starts at 2, half of 4, and adding 2 reaches 4 after the first pixel, so x is
    // already 1 at y 1.
    EXPECT_EQ(litPixels(), (Points{{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}));
}

TEST_F(SurfaceTest, LineEndsOffTheScreenAreClampedButThePenIsNot) {
    drawLine(*screen, 10, 190, 10, 200);
    Points column;
    for (int y = 190; y <= 199; ++y) column.insert({10, y});
    EXPECT_EQ(litPixels(), column);
    EXPECT_EQ(screen->lastPointX, 10);
    EXPECT_EQ(screen->lastPointY, 200);

    clearScreen(*screen);
    drawLine(*screen, -5, -5, 3, -20, 2);  // runs along the top edge
    // Both ends are clamped before plotting: -5,-5 becomes 0,0 and 3,-20 becomes 3,0. The result
    // is a 4-pixel row, not a piece of the original slope.
    EXPECT_EQ(litPixels(), (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(pointColour(*screen, 0, 0), 2);
}

// Colour 7 is ignored, so the line keeps colour 2 from setPixel. A valid colour passed to fillBox
// then replaces the remembered colour.
TEST_F(SurfaceTest, ColourFourOrMoreKeepsThePreviousDrawingColour) {
    setPixel(*screen, 5, 5, 2);
    drawLine(*screen, 0, 10, 4, 10, 7);
    EXPECT_EQ(pointColour(*screen, 2, 10), 2);
    EXPECT_EQ(screen->drawColour, 2);
    fillBox(*screen, 0, 0, 1, 1, 1);
    EXPECT_EQ(screen->drawColour, 1);
}

TEST_F(SurfaceTest, DrawBoxOutlinesTheClampedRectangle) {
    // The corners are put in order first, so the outline runs from 1,3 to 4,5. The pen still ends
    // on the second corner as given.
    drawBox(*screen, 4, 3, 1, 5, 1);
    EXPECT_EQ(
        litPixels(),
        (Points{{1, 3}, {2, 3}, {3, 3}, {4, 3}, {1, 4}, {4, 4}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}));
    EXPECT_EQ(screen->lastPointX, 1);
    EXPECT_EQ(screen->lastPointY, 5);

    clearScreen(*screen);
    // Clamped to 316..319 by 197..199: top 4, bottom 4 and 2 side pixels in the middle row make
    // 10. The clamped right edge at 319 is drawn, while the pen keeps the unclamped 210.
    drawBox(*screen, 316, 197, 330, 210, 3);
    EXPECT_EQ(litPixels().size(), 10u);  // 316-319 by 197-199
    EXPECT_EQ(pointColour(*screen, 319, 199), 3);
    EXPECT_EQ(screen->lastPointY, 210);
}

TEST_F(SurfaceTest, FillBoxSetsEveryPixelWithEdgesInAnyCornerOrder) {
    // Corners are swapped and y 250 is clamped to 199, so 3 by 2 pixels are filled. Filling again
    // with colour 0 clears exactly those pixels.
    fillBox(*screen, 318, 198, 316, 250, 2);
    Points expected;
    for (int y = 198; y <= 199; ++y)
        for (int x = 316; x <= 318; ++x) expected.insert({x, y});
    EXPECT_EQ(litPixels(), expected);
    EXPECT_EQ(screen->lastPointX, 316);
    EXPECT_EQ(screen->lastPointY, 250);
    fillBox(*screen, 316, 198, 318, 199, 0);
    EXPECT_TRUE(litPixels().empty());
}

TEST_F(SurfaceTest, SetPixelOffTheScreenOnlyMovesThePen) {
    setPixel(*screen, -3, 250, 1);
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(screen->lastPointX, -3);
    EXPECT_EQ(screen->lastPointY, 250);
    EXPECT_EQ(screen->drawColour, 1);
    // With no colour argument the colour is 3, not the 1 used just before.
    setPixel(*screen, 319, 199);
    EXPECT_EQ(pointColour(*screen, 319, 199), 3);
}

TEST_F(SurfaceTest, PointColourIsMinusOneOffTheScreen) {
    for (auto [x, y] : {std::pair{320, 0}, {0, -1}, {-1, 0}, {0, 200}, {5000, -5000}})
        EXPECT_EQ(pointColour(*screen, x, y), -1) << x << "," << y;
    EXPECT_EQ(pointColour(*screen, 319, 199), 0);
}

TEST_F(SurfaceTest, ModeSwitchAndClearResetCursorAndPen) {
    fillBox(*screen, 0, 0, 319, 199, 3);
    locate(*screen, 10, 10);
    setPixel(*screen, 3, 4);
    // Clearing resets the text cursor to 1,1 and moves the pen to 160,100.
    clearScreen(*screen);
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(screen->cursorRow, 1);
    EXPECT_EQ(screen->cursorColumn, 1);
    EXPECT_EQ(screen->lastPointX, 160);
    EXPECT_EQ(screen->lastPointY, 100);

    setScreenMode(*screen, ScreenMode::textMode80);
    printText(*screen, {"Hi"}, Ending::semicolon);
    // Switching mode empties the 80-column text page and puts the cursor back in column 1.
    setScreenMode(*screen, ScreenMode::graphicsMode);
    EXPECT_EQ(screen->text[0], 0);
    EXPECT_EQ(screen->cursorColumn, 1);
}

// ---- colours ----

TEST_F(SurfaceTest, DisplayedColoursFollowPaletteAndBrightness) {
    const struct {
        int background, palette;
        std::uint32_t c0, c1, c2, c3;
    } cases[] = {
        {0, 0, 0x000000, 0x00AA00, 0xAA0000, 0xAA5500},
        {1, 1, 0x0000AA, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
        {8, 0, 0x555555, 0x55FF55, 0xFF5555, 0xFFFF55},
        {15, 1, 0xFFFFFF, 0x55FFFF, 0xFF55FF, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        setColour(*screen, c.background, c.palette);
        // `bright` follows background >= 8. Colour 0 shows the background's standard colour, and
        // in bright mode colours 1 to 3 move to their bright forms: palette 1 colour 3 shows
        // 0xAAAAAA dim but 0xFFFFFF bright.
        EXPECT_EQ(screen->bright, c.background >= 8);
        EXPECT_EQ(displayedColour(*screen, 0), c.c0);
        EXPECT_EQ(displayedColour(*screen, 1), c.c1);
        EXPECT_EQ(displayedColour(*screen, 2), c.c2);
        EXPECT_EQ(displayedColour(*screen, 3), c.c3);
    }
    // With one argument only the background changes: colour 0 shows background 6 and colour 3
    // falls back to its dim form.
    setColour(*screen, 6);  // palette stays 1, bright goes off
    EXPECT_EQ(screen->palette, 1);
    EXPECT_EQ(displayedColour(*screen, 0), 0xAA5500u);
    EXPECT_EQ(displayedColour(*screen, 3), 0xAAAAAAu);
    EXPECT_EQ(standardColour(9), 0x5555FFu);
}

// Palette and brightness change only what is shown; the stored value stays 2.
TEST_F(SurfaceTest, PaletteNeverChangesTheLogicalColours) {
    drawLine(*screen, 0, 0, 9, 0, 2);
    setColour(*screen, 12, 1);
    EXPECT_EQ(pointColour(*screen, 5, 0), 2);
}

// ---- blocks ----

TEST_F(SurfaceTest, KeyBlockRoundTripsByteForByte) {
    putBlock(*screen, 100, 50, keyBlock());
    EXPECT_EQ(pointColour(*screen, 103, 52), 1);  // row 2 is 01 00: pixel 3 is colour 1
    SpriteBlock copy;
    // After ordering, the corners span 100..106 by 50..61, which is 7 by 12, the size of the key
    // block. The bytes come back as put because the screen was blank under it.
    getBlock(*screen, 106, 61, 100, 50, copy);  // corners in any order
    EXPECT_EQ(std::vector<std::uint8_t>(copy.bytes.begin(), copy.bytes.begin() + 28), keyBytes);
    EXPECT_EQ(screen->lastPointX, 100);
    EXPECT_EQ(screen->lastPointY, 50);
}

TEST_F(SurfaceTest, GetBlockPacksFourPixelsToAByteLeftmostHigh) {
    // 9 by 2: three bytes a row, the last one holding one pixel.
    const int colours[9] = {1, 2, 3, 0, 3, 3, 3, 3, 2};
    for (int x = 0; x < 9; ++x) setPixel(*screen, 10 + x, 20, colours[x]);
    SpriteBlock block;
    // The 0xFF fill makes any byte getBlock leaves unwritten, and any padding bits it fails to
    // zero, show up. A capacity of 10 is exactly what 9 by 2 needs.
    block.bytes.fill(0xFF);
    block.capacity = 10;
    getBlock(*screen, 10, 20, 18, 21, block);
    // The header is the width in bits (9 pixels at 2 bits = 18) and the height 2, each in two
    // bytes. Colours 1,2,3,0 pack as 01 10 11 00 = 0x6C, four 3s as 0xFF, and the lone 2 as 10
    // 000000 = 0x80. Row y 21 is blank, so its three bytes are 0.
    const std::vector<std::uint8_t> expected = {18, 0, 2, 0, 0x6C, 0xFF, 0x80, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(block.bytes.begin(), block.bytes.begin() + 10), expected);
}

TEST_F(SurfaceTest, ExclusiveOrTwiceRestoresTheScreen) {
    drawLine(*screen, 0, 55, 319, 55, 2);
    drawLine(*screen, 102, 40, 102, 70, 1);
    const auto before = screen->pixels;
    putBlock(*screen, 100, 50, keyBlock());
    EXPECT_NE(screen->pixels, before);
    // The first put used the default action. Undoing it with exclusive-or shows that the default
    // is also exclusive-or.
    putBlock(*screen, 100, 50, keyBlock(), PutAction::exclusiveOr);
    EXPECT_EQ(screen->pixels, before);
}

TEST_F(SurfaceTest, SolidBlockOverALadderShowsColourTwo) {
    fillBox(*screen, 0, 0, 6, 11, 3);
    SpriteBlock solid;
    getBlock(*screen, 0, 0, 6, 11, solid);
    clearScreen(*screen);
    drawLine(*screen, 52, 0, 52, 199, 1);
    putBlock(*screen, 50, 100, solid);
    // The default put exclusive-ors: colour 3 over ladder colour 1 gives 2 and over 0 gives 3. Row
    // 99 is above the block and x 57 is past its columns 50..56, so both stay as they were.
    EXPECT_EQ(pointColour(*screen, 52, 105), 2);
    EXPECT_EQ(pointColour(*screen, 51, 105), 3);
    EXPECT_EQ(pointColour(*screen, 52, 99), 1);
    EXPECT_EQ(pointColour(*screen, 57, 105), 0);
}

TEST_F(SurfaceTest, InvertedCopyStoresTheComplementWhateverWasThere) {
    fillBox(*screen, 0, 0, 319, 199, 2);
    putBlock(*screen, 313, 188, keyBlock(), PutAction::invertedCopy);  // touches the corner
    EXPECT_EQ(pointColour(*screen, 313, 188), 3);                      // block pixel 0
    // Inverted copy ignores the colour 2 underneath: block 0 becomes 3 and block 1 becomes 2. At
    // 313,188 the block's 7 by 12 pixels end exactly at 319,199, so it still fits.
    EXPECT_EQ(pointColour(*screen, 316, 190), 2);                      // block pixel colour 1
    EXPECT_EQ(pointColour(*screen, 319, 199), 3);
    EXPECT_EQ(pointColour(*screen, 312, 188), 2);  // outside the block
    EXPECT_EQ(screen->lastPointX, 313);
}

// ---- text ----

TEST_F(SurfaceTest, NumbersPrintInTheNumberForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {250, " 250 "},
        {-7, "-7 "},
        {0, " 0 "},
        {10000, " 10000 "},
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {1.5f, " 1.5 "},
        {9999999.0f, " 9999999 "},
        {123456789.0f, " 1.234568E+08 "},
        {1e7f, " 1E+07 "},
        {0.001f, " .001 "},
        {1.0f / 3, " .3333333 "},
        {-2, "-2 "},
        {0.1f, " .1 "},
        {1.0f / 300, " 3.333333E-03 "},
    };
    for (const auto& c : cases) {
        char out[32];
        // formatNumber returns the character count, so the text is built from `n` and not from a
        // terminator. Expected forms: a leading space or minus sign, no zero before the point, at
        // most seven significant digits, and E notation for large or very small values.
        const std::size_t n = formatNumber(c.value, out, sizeof out);
        EXPECT_EQ(std::string(out, n), c.text) << c.value;
    }
}

TEST(RoundValue, HalvesGoAwayFromZero) {
    const struct {
        float value;
        int rounded;
    } cases[] = {
        {0.5f, 1},        {-0.5f, -1}, {2.5f, 3},     {-2.5f, -3},         {1.4999999f, 1},
        {0.49999997f, 0}, {-7.0f, -7}, {199.5f, 200}, {1e10f, 2147483647},
    };
    // 0.49999997f is the case where adding 0.5 in float arithmetic would give exactly 1. 1e10 is
    // out of int range and comes back as 2147483647.
    for (const auto& c : cases) EXPECT_EQ(roundValue(c.value), c.rounded) << c.value;
}

TEST_F(SurfaceTest, StatusLineNumbersFillTheirColumns) {
    locate(*screen, 25, 26);
    // "Score-" fills columns 26..31 and the number " 0 " fills 32..34, so the cursor ends at 35.
    printText(*screen, {"Score-", 0}, Ending::semicolon);
    EXPECT_TRUE(rowShows(25, 26, "Score- 0 "));
    EXPECT_EQ(cursorColumn(*screen), 35);
    locate(*screen, 25, 32);
    // Printing " 250 " from column 32 overwrites the old number and runs two columns further, to
    // 37.
    printText(*screen, {250}, Ending::semicolon);
    EXPECT_TRUE(rowShows(25, 26, "Score- 250 "));
    EXPECT_EQ(cursorColumn(*screen), 37);
}

TEST_F(SurfaceTest, TextReplacesTheWholeCell) {
    // Colour 1 fills both cells of row 1. "A " must redraw both completely, so even the space
    // clears its 8 by 8 pixels.
    fillBox(*screen, 0, 0, 15, 7, 1);
    locate(*screen, 1, 1);
    printText(*screen, {"A "}, Ending::semicolon);
    EXPECT_TRUE(cellShows(1, 1, 'A'));
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) EXPECT_EQ(pointColour(*screen, x, y), 0);
    EXPECT_EQ(pointColour(*screen, 16, 0), 0);
}

TEST_F(SurfaceTest, AnItemThatDoesNotFitStartsTheNextRow) {
    locate(*screen, 3, 38);
    // Columns 38 to 40 leave 3 places for a 4-character item, so it moves whole to row 4, column
    // 1. Nothing is printed at 3,38.
    printText(*screen, {"ABCD"}, Ending::semicolon);
    EXPECT_TRUE(rowShows(4, 1, "ABCD"));
    EXPECT_TRUE(cellShows(3, 38, ' '));
    locate(*screen, 5, 37);
    printText(*screen, {"AB", 250}, Ending::semicolon);  // " 250 " needs 5, 2 are left
    EXPECT_TRUE(rowShows(5, 37, "AB"));
    EXPECT_TRUE(rowShows(6, 1, " 250 "));
    // From column 1 a long item is not moved; it runs on into the next row.
    locate(*screen, 8, 1);
    // 40 characters fill row 8 and the other 2 run into row 9, which puts the cursor in column 3.
    printText(*screen, {std::string(42, 'x').c_str()}, Ending::semicolon);
    EXPECT_EQ(screen->cursorRow, 9);
    EXPECT_EQ(cursorColumn(*screen), 3);
}

TEST_F(SurfaceTest, EndingsMoveTheCursor) {
    locate(*screen, 2, 5);
    printText(*screen, {"Hi"}, Ending::newline);
    EXPECT_EQ(screen->cursorRow, 3);
    EXPECT_EQ(cursorColumn(*screen), 1);
    // An empty item list with a newline ending only advances the row.
    printText(*screen, {}, Ending::newline);
    EXPECT_EQ(screen->cursorRow, 4);
    locate(*screen, 0, 40);  // the last column of a row wraps at once
    // Row 0 leaves the cursor on its current row, 4. The next row after the wrap is therefore 5.
    printText(*screen, {"Z"}, Ending::semicolon);
    EXPECT_EQ(screen->cursorRow, 5);
    EXPECT_EQ(cursorColumn(*screen), 1);
}

TEST_F(SurfaceTest, NewlineOnRowTwentyFiveScrollsRowsOneToTwentyFour) {
    locate(*screen, 1, 1);
    printText(*screen, {"top"}, Ending::semicolon);
    locate(*screen, 2, 1);
    printText(*screen, {"second"}, Ending::semicolon);
    locate(*screen, 24, 1);
    printText(*screen, {"row24"}, Ending::semicolon);
    locate(*screen, 25, 1);
    printText(*screen, {"status"}, Ending::semicolon);
    // The surface stores one byte per pixel, 320 per row, so this copy is text row 25, pixel rows
    // 192 to 199. The scroll must leave it unchanged.
    const auto rowsBelow =
        std::vector<std::uint8_t>(screen->pixels.begin() + 192 * 320, screen->pixels.end());
    printText(*screen, {}, Ending::newline);
    // "top" is gone and every row from 2 to 24 moved up one. Row 24 is left blank, and the cursor
    // goes to it, not to row 25.
    EXPECT_TRUE(rowShows(1, 1, "second"));
    EXPECT_TRUE(rowShows(23, 1, "row24"));
    EXPECT_TRUE(rowShows(24, 1, "      "));
    EXPECT_EQ(std::vector<std::uint8_t>(screen->pixels.begin() + 192 * 320, screen->pixels.end()),
              rowsBelow);
    EXPECT_EQ(screen->cursorRow, 24);
    EXPECT_EQ(cursorColumn(*screen), 1);

    // From row 24 as well.
    locate(*screen, 24, 1);
    printText(*screen, {"again"}, Ending::newline);
    EXPECT_TRUE(rowShows(23, 1, "again"));
    EXPECT_EQ(screen->cursorRow, 24);
}

TEST_F(SurfaceTest, TextPageHoldsEightyColumnsAndScrollsTheSameWay) {
    setScreenMode(*screen, ScreenMode::textMode80);
    locate(*screen, 1, 79);
    printText(*screen, {"ab"}, Ending::semicolon);
    // The text page stores one character per cell, 80 per row, at index (row - 1) * 80 + column -
    // 1. Filling column 80 wraps the cursor to row 2.
    EXPECT_EQ(screen->text[78], 'a');
    EXPECT_EQ(screen->text[79], 'b');
    EXPECT_EQ(screen->cursorRow, 2);
    locate(*screen, 25, 1);
    printText(*screen, {"bottom"}, Ending::newline);
    // Row 25 is not scrolled, so "bottom" stays at the start of row 25.
    EXPECT_EQ(screen->text[24 * 80], 'b');
    EXPECT_EQ(screen->text[0], 0);  // row 1 scrolled away, row 2 was empty
    EXPECT_EQ(screen->cursorRow, 24);
    // A third argument of 1 shows the cursor, and -1 leaves visibility as it is. Row and column 0
    // keep both positions, so the cursor stays at 3,80.
    locate(*screen, 3, 80, 1);
    EXPECT_TRUE(screen->cursorVisible);
    locate(*screen, 0, 0, -1);
    EXPECT_TRUE(screen->cursorVisible);
    EXPECT_EQ(screen->cursorRow, 3);
    EXPECT_EQ(cursorColumn(*screen), 80);
}

TEST_F(SurfaceTest, PrintUsingFieldsAndLiterals) {
    const struct {
        const char* format;
        std::vector<PrintItem> items;
        const char* text;
    } cases[] = {
        {"    ####    ", {300}, "     300    "},
        {"    ####    ", {2.5f}, "       3    "},
        {"    ####    ", {-5}, "      -5    "},
        {"    ####    ", {12345}, "    %12345    "},
        {"\\        \\ - #######", {"ZEB", 10000}, "ZEB        -   10000"},
        {"\\        \\ - #######", {"ABCDEFGHIJKLM", 5}, "ABCDEFGHIJ -       5"},
        {"\\\\!", {"xyz"}, "xy!"},
        {"## ", {1, 2}, " 1  2 "},  // the format starts again for the next item
    };
    int row = 1;
    for (const auto& c : cases) {
        // Each case prints on its own row, so earlier cases can't affect later ones and no clear
        // is needed.
        locate(*screen, row, 1);
        // initializer_list cannot be built from a vector; print one or two items.
        if (c.items.size() == 1) {
            printUsing(*screen, c.format, {c.items[0]}, Ending::newline);
        } else {
            printUsing(*screen, c.format, {c.items[0], c.items[1]}, Ending::newline);
        }
        EXPECT_TRUE(rowShows(row, 1, c.text)) << c.format;
        EXPECT_EQ(screen->cursorRow, row + 1);
        // The cell right after the expected text must be blank. This catches output that runs
        // longer than expected, and is skipped when the text reaches column 40.
        const int width = static_cast<int>(std::string(c.text).size());
        if (width < 40) {
            EXPECT_TRUE(cellShows(row, width + 1, ' ')) << c.format;
        }
        ++row;
    }
}

TEST_F(SurfaceTest, PrintUsingWithSemicolonLeavesTheCursorAfterTheLiterals) {
    locate(*screen, 12, 14);
    printUsing(*screen, "    ####    ", {300}, Ending::semicolon);
    EXPECT_EQ(screen->cursorRow, 12);
    // The cursor moves over the whole 12-column format, trailing literals included: 14 + 12 = 26.
    EXPECT_EQ(cursorColumn(*screen), 26);
}

// ---- glyphs ----

TEST(Glyphs, PcCharacterSetIsBuiltIn) {
    auto lit = [](const std::uint8_t* g, int rows) {
        int n = 0;
        // Counts the set bits of a glyph's rows.
        for (int i = 0; i < rows; ++i) n += __builtin_popcount(g[i]);
        return n;
    };
    EXPECT_GT(lit(glyph8x8('A'), 8), 10);
    EXPECT_EQ(lit(glyph8x8(0), 8), 0);
    EXPECT_EQ(lit(glyph8x8(' '), 8), 0);
    EXPECT_NE(std::vector<std::uint8_t>(glyph8x8('A'), glyph8x8('A') + 8),
              std::vector<std::uint8_t>(glyph8x8('B'), glyph8x8('B') + 8));
    // 196 is the horizontal line: one full row, nothing else.
    EXPECT_EQ(lit(glyph8x8(196), 8), 8);
    int fullRows = 0;
    for (int i = 0; i < 8; ++i) fullRows += glyph8x8(196)[i] == 0xFF;
    EXPECT_EQ(fullRows, 1);
    // 179 is the vertical line through every row; 1 is the smiling face.
    for (int i = 0; i < 8; ++i) EXPECT_NE(glyph8x8(179)[i], 0);
    EXPECT_GT(lit(glyph8x8(1), 8), 10);

    EXPECT_GT(lit(glyph8x16('A'), 16), 10);
    EXPECT_EQ(lit(glyph8x16(0), 16), 0);
    EXPECT_EQ(lit(glyph8x16(196), 16), 8);
    EXPECT_GT(lit(glyph8x16(180), 16), 16);  // right tee
}

// ---- change tracking ----

TEST_F(SurfaceTest, ChangesBumpTheVersionAndWidenTheDirtyRows) {
    // An empty dirty range has top past the last row and bottom before the first, so the first
    // change sets both edges. The key block then marks rows 30..41.
    screen->dirtyTop = screenHeight;
    screen->dirtyBottom = -1;
    std::uint32_t version = screen->version;
    putBlock(*screen, 10, 30, keyBlock());
    EXPECT_GT(screen->version, version);
    EXPECT_EQ(screen->dirtyTop, 30);
    EXPECT_EQ(screen->dirtyBottom, 41);
    drawLine(*screen, 0, 150, 5, 12);
    EXPECT_EQ(screen->dirtyTop, 12);
    EXPECT_EQ(screen->dirtyBottom, 150);
    version = screen->version;
    // A colour change changes what is shown without touching pixels, yet it still bumps the
    // version.
    setColour(*screen, 3);
    EXPECT_GT(screen->version, version);
    version = screen->version;
    // Reading a pixel must not count as a change.
    EXPECT_EQ(pointColour(*screen, 0, 0), 0);
    EXPECT_EQ(screen->version, version);
}

// ---- caller errors ----

using SurfaceDeathTest = SurfaceTest;

TEST_F(SurfaceDeathTest, MisuseStopsWithACallerError) {
    // Caller errors end the process with a message naming the call and its arguments. Rows go up
    // to 25 and graphics columns up to 40; the third locate argument defaults to -1.
    EXPECT_DEATH(locate(*screen, 26, 1), "zeb: caller error: locate\\(26, 1, -1\\): row");
    EXPECT_DEATH(locate(*screen, 1, 41), "caller error: locate\\(1, 41, -1\\): column");
    // Seven columns from x 314 would reach x 320, and twelve rows from y 189 would reach y 200.
    // Both are past the edge, as is x -1.
    EXPECT_DEATH(putBlock(*screen, 314, 10, keyBlock()),
                 "caller error: putBlock\\(314, 10, 7x12 block\\)");
    EXPECT_DEATH(putBlock(*screen, 0, 189, keyBlock()), "not lie wholly on the screen");
    EXPECT_DEATH(putBlock(*screen, -1, 0, keyBlock()), "not lie wholly on the screen");
    SpriteBlock small;
    small.capacity = 28;
    // 9 pixels take 18 bits, rounded up to 3 bytes a row; 12 rows make 36 bytes, plus the 4-byte
    // header gives 40, more than the capacity of 28.
    EXPECT_DEATH(getBlock(*screen, 0, 0, 8, 11, small), "getBlock\\(0, 0, 8, 11\\).*needs 40");
    EXPECT_DEATH(getBlock(*screen, 0, 0, 320, 1, small), "getBlock\\(0, 0, 320, 1\\): corner");
    EXPECT_DEATH(printUsing(*screen, "##", {"text"}, Ending::newline), "printUsing");
}

TEST_F(SurfaceDeathTest, PixelOperationsOnTheTextPageAreCallerErrors) {
    setScreenMode(*screen, ScreenMode::textMode80);
    // Each drawing call dies on the text page, and the message shows the default colour 3.
    EXPECT_DEATH(setPixel(*screen, 1, 1), "caller error: setPixel\\(1, 1, 3\\): .*text page");
    EXPECT_DEATH(drawLine(*screen, 0, 0, 5, 5), "caller error: drawLine");
    EXPECT_DEATH(drawBox(*screen, 0, 0, 5, 5), "caller error: drawBox");
    EXPECT_DEATH(fillBox(*screen, 0, 0, 5, 5), "caller error: fillBox");
    EXPECT_DEATH(putBlock(*screen, 0, 0, keyBlock()), "caller error: putBlock");
    SpriteBlock block;
    EXPECT_DEATH(getBlock(*screen, 0, 0, 1, 1, block), "caller error: getBlock");
    // Reading is harmless: the text page has no pixels drawn.
    EXPECT_EQ(pointColour(*screen, 5, 5), 0);
    // Reading still does bounds checks on the text page: in range reads 0 and out of range reads
    // -1.
    EXPECT_EQ(pointColour(*screen, -1, 5), -1);
}

}  // namespace
}  // namespace zeb
