// The picture as the player sees it, whatever shows it (the window, a
// screenshot, a test's photograph): the 320x200 graphics screen in its four
// displayed colours, or the 80x25 text page drawn in the PC's 8x16 glyphs,
// light grey on black, with the blinking underline cursor. One colour index
// per pixel and the colour of each index, so a host blows it up and maps the
// indices to its own pixel format without knowing which screen it is.
#pragma once

#include <array>
#include <cstdint>

#include "machine/surface.h"

namespace zeb {

// The 80-column page's character cell and the size of the page in pixels.
constexpr int textCellWidth = 8;
constexpr int textCellHeight = 16;
constexpr int textPageWidth = textColumns80 * textCellWidth;  // 640
constexpr int textPageHeight = textRows * textCellHeight;     // 400
// The text page's colours: light grey ink on black paper, as the PC showed it.
constexpr std::uint32_t textPaper = 0x000000;
constexpr std::uint32_t textInk = 0xAAAAAA;
// The text cursor blinks twice a second: lit for a quarter second, dark for
// the next.
constexpr std::int64_t cursorBlinkHalfPeriodNs = 250000000;

struct Picture {
    int width = 0;   // 320, or 640 for the text page
    int height = 0;  // 200, or 400
    // The colour (0xRRGGBB) of each index.
    std::array<std::uint32_t, 4> colours{};
    // One index 0-3 per pixel, row by row, `width` apart.
    std::array<std::uint8_t, textPageWidth * textPageHeight> pixels{};

    const std::uint8_t* row(int y) const { return pixels.data() + y * width; }
    std::uint32_t at(int x, int y) const { return colours[row(y)[x] & 3]; }
};

// Whether the text cursor is lit at real time nowNs: on the text page, when
// the game shows it, in the lit half of its blink.
bool cursorLit(const Surface& s, std::int64_t nowNs);

// The surface's picture, the text cursor drawn when `cursorShown`
// (screenshots and tests leave it out: its blink is the host's, not the game's).
void renderPicture(const Surface& s, bool cursorShown, Picture& out);

}  // namespace zeb
