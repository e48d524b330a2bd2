// The display as the game sees it: a 320x200 four-colour raster with a
// 40x25 text grid over it, and the 80x25 text page. The screen is also the
// game's collision map, so every operation here works directly on the pixel
// array, exactly, without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zeb {

enum class ScreenMode { graphicsMode, textMode80 };
enum class PutAction { exclusiveOr, invertedCopy };
enum class Ending { semicolon, newline };

constexpr int screenWidth = 320;
constexpr int screenHeight = 200;
constexpr int textColumns80 = 80;
constexpr int textRows = 25;

// A captured rectangle: word 0 = width in bits (2 per pixel), word 1 = height,
// then the rows, four pixels to a byte, leftmost pixel in the top two bits.
// `capacity` is the storage the game owns for it (164, 204 or 52 bytes).
struct SpriteBlock {
    std::array<std::uint8_t, 204> bytes{};
    std::size_t capacity = 204;
};

struct Surface {
    ScreenMode mode = ScreenMode::textMode80;
    // Logical colours 0-3, row by row from the top.
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    // The 80x25 page: one byte per cell, code page 437, 0 = blank.
    std::array<std::uint8_t, textColumns80 * textRows> text{};

    int background = 0;  // 0-15
    int palette = 0;     // 0 or 1
    bool bright = false;

    int lastPointX = 160;  // the graphics pen, may lie off the screen
    int lastPointY = 100;
    int drawColour = 3;

    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = false;

    // Bumped by every change of the picture (pixels, text, colours, mode), so
    // a host presents only when something changed. The dirty rows tell it
    // which part of the graphics picture to upload.
    std::uint32_t version = 0;
    int dirtyTop = screenHeight;
    int dirtyBottom = -1;
};

// One item of printText: a string, or a number printed in the number form
// (sign place, digits, one trailing blank).
struct PrintItem {
    bool isNumber;
    float number;
    std::string_view text;
    PrintItem(std::string_view s) : isNumber(false), number(0), text(s) {}
    PrintItem(const char* s) : isNumber(false), number(0), text(s) {}
    PrintItem(float n) : isNumber(true), number(n), text() {}
    PrintItem(double n) : isNumber(true), number(static_cast<float>(n)), text() {}
    PrintItem(int n) : isNumber(true), number(static_cast<float>(n)), text() {}
};

// The number form of printed numbers and of HS.DAT score lines:
// " 250 ", "-7 ", " 1.5 ", " 1.234568E+08 ". Writes into out, returns length.
std::size_t formatNumber(float value, char* out, std::size_t capacity);

// Rounds a game value used as a coordinate, colour, index or count:
// to the nearest integer, halves away from zero.
int roundValue(float v);

void setScreenMode(Surface& s, ScreenMode mode);
void setColour(Surface& s, int background);
void setColour(Surface& s, int background, int palette);
void clearScreen(Surface& s);
void setPixel(Surface& s, int x, int y, int colour = 3);
void drawLine(Surface& s, int x1, int y1, int x2, int y2, int colour = 3);
void drawBox(Surface& s, int x1, int y1, int x2, int y2, int colour = 3);
void fillBox(Surface& s, int x1, int y1, int x2, int y2, int colour = 3);
int pointColour(const Surface& s, int x, int y);
void getBlock(Surface& s, int x1, int y1, int x2, int y2, SpriteBlock& block);
void putBlock(Surface& s, int x, int y, const SpriteBlock& block,
              PutAction action = PutAction::exclusiveOr);

// row/col of 0 mean "omitted" (keep the current value); cursorVisible -1 keeps it.
void locate(Surface& s, int row, int col = 0, int cursorVisible = -1);
int cursorColumn(const Surface& s);
void printText(Surface& s, std::initializer_list<PrintItem> items, Ending ending);
void printUsing(Surface& s, std::string_view format, std::initializer_list<PrintItem> items,
                Ending ending);

// The displayed colour of a logical colour (graphics mode) as 0xRRGGBB.
std::uint32_t displayedColour(const Surface& s, int logicalColour);
// The standard 16-colour set as 0xRRGGBB.
std::uint32_t standardColour(int index);

// The PC's 8x8 glyph of a character (code page 437 order), 8 rows, bit 7 leftmost.
const std::uint8_t* glyph8x8(std::uint8_t code);
// The 8x16 glyph used to show the 80-column page.
const std::uint8_t* glyph8x16(std::uint8_t code);

}  // namespace zeb
