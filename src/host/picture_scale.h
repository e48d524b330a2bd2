// The blow-up of the game's picture to the window, done on the CPU for just
// the part that changed. Each game pixel covers an even stretch of window
// pixels; a window pixel that straddles the edge between two game pixels
// shows the two mixed by how much of it each covers. So a whole multiple is
// pure nearest neighbour, and the 4:3 stretch of 200 rows to 4.8 window rows
// each gives rows of 4 or 5, with at most one mixed row between two of them:
// sharp, every game pixel the same size, nothing shimmering as things move.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zeb {

// One direction of the blow-up: for each window pixel, the game pixel it
// shows, the one after it and the share (0-256) of that one in the mix.
struct ScaleAxis {
    int source = 0;
    int window = 0;
    std::vector<std::uint16_t> from;
    std::vector<std::uint16_t> next;
    std::vector<std::uint16_t> share;
};

// The window's own size at a whole scale: N x 320 wide, N x 240 (4:3) or
// N x 200 (square pixels) high.
constexpr int windowUnitWidth = 320;
constexpr int windowUnitHeight(bool aspectSquare) { return aspectSquare ? 200 : 240; }
constexpr int largestWindowScale = 4;

// The largest scale, 1 to largestWindowScale, at which the window and the
// frame the window manager puts around it (frameWidth across, frameHeight
// down, both sides together) fit in an area of the desktop.
int fittingScale(int areaWidth, int areaHeight, int frameWidth, int frameHeight, bool aspectSquare);
// The same from `largest` down (at least 1): the scale the player asked for
// when it fits, else the largest below it that does.
int scaleThatFits(int largest, int areaWidth, int areaHeight, int frameWidth, int frameHeight,
                  bool aspectSquare);

// Lays out `window` pixels over `source` ones (both at least 1).
void layoutAxis(ScaleAxis& axis, int source, int window);

// The window pixels [first, last] that show anything of the game pixels
// lo..hi; false when none does (only possible when shrinking).
bool windowSpan(const ScaleAxis& axis, int lo, int hi, int& first, int& last);

// a and b mixed byte by byte, `share` of 256 parts b: good for any pixel
// format with four 8-bit channels.
std::uint32_t mixPixels(std::uint32_t a, std::uint32_t b, unsigned share);

// Draws the window pixels x0..x1, y0..y1 (inclusive, counted from the
// picture's corner) of the blown-up picture: `source` holds one colour
// index 0-3 per game pixel (only the low two bits count), `colours` the
// window's pixel value of each. `out` points at window pixel (x0, y0),
// rows `pitch` bytes apart, four bytes a pixel.
void drawScaled(const std::uint8_t* source, int sourceWidth,
                const std::array<std::uint32_t, 4>& colours, const ScaleAxis& columns,
                const ScaleAxis& rows, int x0, int x1, int y0, int y1, std::uint8_t* out,
                int pitch);

}  // namespace zeb
