// The raster side of the display: modes, colours, lines, boxes, pixels and
// captured blocks. The game reads its collision map back from these pixels,
// so every shape here is drawn exactly, end points included.
#include "machine/surface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "machine/diagnostics.h"

namespace zeb {

namespace {

// Sixteen RGB values indexed 0-15; the background and the palette entries below index into this
// table.
constexpr std::uint32_t standardColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Logical colours 1-3 as indexes into the standard set, by palette and brightness.
constexpr int paletteColours[2][2][3] = {
    {{2, 4, 6}, {10, 12, 14}},  // palette 0: green, red, brown / bright
    {{3, 5, 7}, {11, 13, 15}},  // palette 1: cyan, magenta, light grey / bright
};

// Each block byte spread into its four pixels, leftmost first, so a put
// combines four pixels with one 32-bit operation.
struct SpreadTable {
    std::uint8_t pixels[256][4];
    constexpr SpreadTable() : pixels() {
        for (int b = 0; b < 256; ++b) {
            for (int i = 0; i < 4; ++i) {
                // Pixel i takes bits 7-6 for i = 0 down to bits 1-0 for i = 3; e.g. byte 0xE4 (11
                // 10 01 00) spreads to 3, 2, 1, 0. The table is built at compile time.
                pixels[b][i] = static_cast<std::uint8_t>((b >> (6 - 2 * i)) & 3);
            }
        }
    }
};
constexpr SpreadTable spread;

// Every change bumps version, and the dirty band only grows here: top keeps the minimum and bottom
// the maximum ever marked. Nothing in this file shrinks it.
void markRows(Surface& s, int top, int bottom) {
    ++s.version;
    if (top < s.dirtyTop) s.dirtyTop = top;
    if (bottom > s.dirtyBottom) s.dirtyBottom = bottom;
}

constexpr const char* textPageMisuse = "pixel operation on the 80-column text page";

// Any mode other than graphics counts as the text page here, while the screenshot code checks for
// the 80-column mode only.
bool onTheTextPage(const Surface& s) { return s.mode != ScreenMode::graphicsMode; }

// Coordinates are clamped, not clipped: an end point past the edge moves onto the last column or
// row, which can change the line's slope.
int clampX(int x) { return x < 0 ? 0 : (x > screenWidth - 1 ? screenWidth - 1 : x); }
int clampY(int y) { return y < 0 ? 0 : (y > screenHeight - 1 ? screenHeight - 1 : y); }

// A colour of 4 or more (or below 0) leaves the previous drawing colour in use.
int takeColour(Surface& s, int colour) {
    if (colour >= 0 && colour <= 3) s.drawColour = colour;
    return s.drawColour;
}

// The line algorithm between two points already on the screen: one pixel per
// step of the major axis, the error starting at half the major length.
void plotLine(Surface& s, int x1, int y1, int x2, int y2, int colour) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    const int stepX = dx < 0 ? -1 : 1;
    // Steps are pointer offsets, and a row step is screenWidth bytes, so the loop walks the array
    // without recomputing x and y.
    const int stepY = dy < 0 ? -screenWidth : screenWidth;
    int major, minor, majorStep, minorStep;
    // On a tie (ay == ax), y becomes the major axis; the minor step then fires on every pixel,
    // giving a diagonal.
    if (ay < ax) {
        major = ax;
        minor = ay;
        majorStep = stepX;
        minorStep = stepY;
    } else {
        major = ay;
        minor = ax;
        majorStep = stepY;
        minorStep = stepX;
    }
    const auto value = static_cast<std::uint8_t>(colour);
    std::uint8_t* p = s.pixels.data() + y1 * screenWidth + x1;
    // Horizontal, vertical and single-point lines skip the error term. i <= major plots both end
    // points, so a zero-length line is one pixel.
    if (minor == 0) {
        for (int i = 0; i <= major; ++i, p += majorStep) *p = value;
    } else {
        // Worked case from (0,0) to (4,1): major 4, minor 1, error starting at 2. The error
        // reaches 4 after the second pixel, so the pixels are (0,0), (1,0), (2,1), (3,1), (4,1).
        int error = major / 2;
        for (int i = 0; i <= major; ++i) {
            *p = value;
            error += minor;
            if (error >= major) {
                error -= major;
                p += minorStep;
            }
            p += majorStep;
        }
    }
    // The rows between the two end points cover every pixel the line touched.
    markRows(s, std::min(y1, y2), std::max(y1, y2));
}

void clearPixels(Surface& s) {
    s.pixels.fill(0);
    markRows(s, 0, screenHeight - 1);
}

}  // namespace

int roundValue(float v) {
    // NaN fails both comparisons and gives 0; values at or beyond ±2^31 saturate to INT_MAX or
    // INT_MIN.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return v > 0 ? INT_MAX : (v < 0 ? INT_MIN : 0);
    // Half away from zero, exactly: the whole part, then the fraction left
    // (exact in a float) against one half. Not std::lround, which in some C
    // libraries adds one half first and so carries 0.49999997 up to 1.
    const float whole = std::trunc(v);
    const float fraction = v - whole;
    long long rounded = static_cast<long long>(whole);
    // E.g. 2.5 gives 3 and -2.5 gives -3, while 0.49999997 has whole 0 and a fraction below 0.5,
    // so it gives 0.
    if (fraction >= 0.5f) ++rounded;
    else if (fraction <= -0.5f) --rounded;
    return static_cast<int>(rounded);
}

// Switching mode clears both the pixels and the text page, marks every row, and resets the cursor
// to (1,1) and the last point to (160,100), whatever the new mode.
void setScreenMode(Surface& s, ScreenMode mode) {
    s.mode = mode;
    s.pixels.fill(0);
    s.text.fill(0);
    markRows(s, 0, screenHeight - 1);
    s.cursorRow = 1;
    s.cursorColumn = 1;
    s.lastPointX = 160;
    s.lastPointY = 100;
}

// A background of 8-15 also selects the bright palette colours. version is bumped without marking
// rows, because only the colour mapping changes, not any pixel.
void setColour(Surface& s, int background) {
    if (background < 0 || background > 15) {
        callerError("setColour(%d): background outside 0-15", background);
    }
    s.background = background;
    s.bright = background >= 8;
    ++s.version;
}

// The palette is validated first, then the background goes through the one-argument form, and the
// palette is stored last.
void setColour(Surface& s, int background, int palette) {
    if (palette < 0 || palette > 1) {
        callerError("setColour(%d, %d): palette other than 0 or 1", background, palette);
    }
    setColour(s, background);
    s.palette = palette;
}

// In graphics mode the pixels are cleared and every row is marked; on the text page only the
// characters are cleared and version bumped. In both cases the cursor and the last point return to
// their start values.
void clearScreen(Surface& s) {
    if (s.mode == ScreenMode::graphicsMode) {
        clearPixels(s);
    } else {
        s.text.fill(0);
        ++s.version;
    }
    s.lastPointX = 160;
    s.lastPointY = 100;
    s.cursorRow = 1;
    s.cursorColumn = 1;
}

// The colour is taken and the last point moved even when (x, y) is off the screen; only an
// on-screen pixel is written and its row marked.
void setPixel(Surface& s, int x, int y, int colour) {
    if (onTheTextPage(s)) {
        callerError("setPixel(%d, %d, %d): %s", x, y, colour, textPageMisuse);
    }
    const int value = takeColour(s, colour);
    s.lastPointX = x;
    s.lastPointY = y;
    if (x >= 0 && x < screenWidth && y >= 0 && y < screenHeight) {
        s.pixels[y * screenWidth + x] = static_cast<std::uint8_t>(value);
        markRows(s, y, y);
    }
}

void drawLine(Surface& s, int x1, int y1, int x2, int y2, int colour) {
    if (onTheTextPage(s)) {
        callerError("drawLine(%d, %d, %d, %d, %d): %s", x1, y1, x2, y2, colour, textPageMisuse);
    }
    const int value = takeColour(s, colour);
    // The line is drawn between clamped end points, but the last point keeps the unclamped x2, y2.
    plotLine(s, clampX(x1), clampY(y1), clampX(x2), clampY(y2), value);
    s.lastPointX = x2;
    s.lastPointY = y2;
}

void drawBox(Surface& s, int x1, int y1, int x2, int y2, int colour) {
    if (onTheTextPage(s)) {
        callerError("drawBox(%d, %d, %d, %d, %d): %s", x1, y1, x2, y2, colour, textPageMisuse);
    }
    const int value = takeColour(s, colour);
    const int left = clampX(x1), top = clampY(y1), right = clampX(x2), bottom = clampY(y2);
    // Four edges that share their corners; a box whose clamped corners coincide collapses to one
    // pixel.
    plotLine(s, left, top, right, top, value);
    plotLine(s, right, top, right, bottom, value);
    plotLine(s, right, bottom, left, bottom, value);
    plotLine(s, left, bottom, left, top, value);
    s.lastPointX = x2;
    s.lastPointY = y2;
}

void fillBox(Surface& s, int x1, int y1, int x2, int y2, int colour) {
    if (onTheTextPage(s)) {
        callerError("fillBox(%d, %d, %d, %d, %d): %s", x1, y1, x2, y2, colour, textPageMisuse);
    }
    const int value = takeColour(s, colour);
    // Corners may come in either order: min and max after clamping give the rectangle, and each
    // row is one memset of right - left + 1 bytes, e.g. 4 bytes for x from 10 to 13.
    const int left = std::min(clampX(x1), clampX(x2));
    const int right = std::max(clampX(x1), clampX(x2));
    const int top = std::min(clampY(y1), clampY(y2));
    const int bottom = std::max(clampY(y1), clampY(y2));
    for (int y = top; y <= bottom; ++y) {
        std::memset(s.pixels.data() + y * screenWidth + left, value, right - left + 1);
    }
    markRows(s, top, bottom);
    s.lastPointX = x2;
    s.lastPointY = y2;
}

// Reads the collision map. On the text page the pixel array is all colour 0
// (switching modes clears it and nothing draws there), so reading is harmless.
int pointColour(const Surface& s, int x, int y) {
    // The unsigned casts turn negative coordinates into huge values, so one compare per axis
    // rejects both sides; -1 means off the screen.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(screenWidth) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(screenHeight)) {
        return -1;
    }
    return s.pixels[y * screenWidth + x];
}

// The block is a 4-byte header, then h rows of pixels packed four to a byte with the leftmost in
// the high bits. The header holds the width in bits (2 per pixel) and then the height, each
// little-endian. Each row is padded to a whole byte.
void getBlock(Surface& s, int x1, int y1, int x2, int y2, SpriteBlock& block) {
    if (onTheTextPage(s)) {
        callerError("getBlock(%d, %d, %d, %d): %s", x1, y1, x2, y2, textPageMisuse);
    }
    if (pointColour(s, x1, y1) < 0 || pointColour(s, x2, y2) < 0) {
        callerError("getBlock(%d, %d, %d, %d): corner off the screen", x1, y1, x2, y2);
    }
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const int w = std::max(x1, x2) - left + 1;
    const int h = std::max(y1, y2) - top + 1;
    // E.g. a 5x3 area: 10 bits per row, (10 + 7) / 8 = 2 bytes per row, and 4 + 2 × 3 = 10 bytes
    // in all.
    const int rowBytes = (2 * w + 7) / 8;
    const std::size_t size = 4 + static_cast<std::size_t>(rowBytes) * h;
    // The usable room is the smaller of the declared capacity and the real buffer.
    const std::size_t room = std::min(block.capacity, block.bytes.size());
    if (size > room) {
        callerError("getBlock(%d, %d, %d, %d): a %dx%d block needs %zu bytes, storage holds %zu",
                    x1, y1, x2, y2, w, h, size, room);
    }
    std::uint8_t* out = block.bytes.data();
    out[0] = static_cast<std::uint8_t>((2 * w) & 0xFF);
    out[1] = static_cast<std::uint8_t>((2 * w) >> 8);
    out[2] = static_cast<std::uint8_t>(h & 0xFF);
    out[3] = static_cast<std::uint8_t>(h >> 8);
    out += 4;
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = s.pixels.data() + (top + row) * screenWidth + left;
        // Clearing first lets the OR below pack pixels, and the unused low bits of a row's last
        // byte stay zero.
        std::memset(out, 0, rowBytes);
        for (int i = 0; i < w; ++i) {
            // i >> 2 picks the byte and 6 - 2 × (i & 3) the shift: pixel 5 lands in byte 1, bits
            // 5-4.
            out[i >> 2] |= static_cast<std::uint8_t>(src[i] << (6 - 2 * (i & 3)));
        }
        out += rowBytes;
    }
    s.lastPointX = x2;
    s.lastPointY = y2;
}

void putBlock(Surface& s, int x, int y, const SpriteBlock& block, PutAction action) {
    const std::uint8_t* in = block.bytes.data();
    // The header's bit width is halved back to pixels.
    const int w = (in[0] | (in[1] << 8)) / 2;
    const int h = in[2] | (in[3] << 8);
    if (onTheTextPage(s)) {
        callerError("putBlock(%d, %d, %dx%d block): %s", x, y, w, h, textPageMisuse);
    }
    const int rowBytes = (2 * w + 7) / 8;
    const std::size_t room = std::min(block.capacity, block.bytes.size());
    if (4 + static_cast<std::size_t>(rowBytes) * h > room) {
        callerError("putBlock(%d, %d, %dx%d block): the block is larger than its %zu-byte storage",
                    x, y, w, h, room);
    }
    // Unlike the drawing calls, a put is not clipped: the whole block must lie on the screen.
    if (x < 0 || y < 0 || x + w > screenWidth || y + h > screenHeight) {
        callerError("putBlock(%d, %d, %dx%d block): the block does not lie wholly on the screen", x,
                    y, w, h);
    }
    s.lastPointX = x;
    s.lastPointY = y;
    // An empty block moves the last point but changes no pixel.
    if (w == 0 || h == 0) return;

    // An inverted copy is "3 XOR block pixel" stored over the screen.
    const bool invert = action == PutAction::invertedCopy;
    const int wholeBytes = w / 4;
    const int leftOver = w % 4;
    in += 4;
    for (int row = 0; row < h; ++row, in += rowBytes) {
        std::uint8_t* dst = s.pixels.data() + (y + row) * screenWidth + x;
        for (int b = 0; b < wholeBytes; ++b, dst += 4) {
            std::uint32_t pixels, screen;
            // memcpy moves four pixels through a 32-bit value without an aligned access. Each XOR
            // acts on its own byte, so byte order does not matter.
            std::memcpy(&pixels, spread.pixels[in[b]], 4);
            if (invert) {
                // The inverted copy ignores the screen. Every other action XORs the block onto
                // what is there, so putting the same block twice at one spot restores the screen.
                screen = pixels ^ 0x03030303u;
            } else {
                std::memcpy(&screen, dst, 4);
                screen ^= pixels;
            }
            std::memcpy(dst, &screen, 4);
        }
        // A width that is not a multiple of four ends with the first leftOver pixels of the row's
        // last byte, written one by one so nothing right of the block changes; e.g. w = 6 gives
        // one whole byte, then 2 pixels.
        if (leftOver != 0) {
            const std::uint8_t* last = spread.pixels[in[wholeBytes]];
            for (int i = 0; i < leftOver; ++i) {
                dst[i] = static_cast<std::uint8_t>((invert ? 3 : dst[i]) ^ last[i]);
            }
        }
    }
    markRows(s, y, y + h - 1);
}

std::uint32_t standardColour(int index) {
    if (index < 0 || index > 15) callerError("standardColour(%d): index outside 0-15", index);
    return standardColours[index];
}

// Colour 0 shows the background; 1-3 come from the chosen palette, in its bright form when the
// background is 8 or more.
std::uint32_t displayedColour(const Surface& s, int logicalColour) {
    if (logicalColour < 0 || logicalColour > 3) {
        callerError("displayedColour(%d): logical colour outside 0-3", logicalColour);
    }
    if (logicalColour == 0) return standardColours[s.background];
    return standardColours[paletteColours[s.palette][s.bright ? 1 : 0][logicalColour - 1]];
}

}  // namespace zeb
