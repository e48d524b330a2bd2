/*
 * Produces the indexed Picture that a host displays. The graphics screen is copied as it is,
 * together with its four displayed colours. The 80x25 text page is drawn from 8x16 glyphs, one
 * index per pixel, with the underline cursor laid over it when asked.
 */
#include "host/picture.h"

#include <algorithm>
#include <cstring>

namespace zeb {

namespace {

// The underline cursor of the 8x16 cell, as the VGA text mode draws it.
constexpr int cursorFirstLine = 13;
constexpr int cursorLastLine = 14;

void renderTextPage(const Surface& s, bool cursorShown, Picture& out) {
    out.width = textPageWidth;
    out.height = textPageHeight;
    out.colours = {textPaper, textInk, textInk, textInk};
    // The surface's cursor position is 1-based and is clamped into the page, so a cursor out of
    // range is drawn at the nearest edge.
    const int cursorRow = std::clamp(s.cursorRow, 1, textRows) - 1;
    const int cursorColumn = std::clamp(s.cursorColumn, 1, textColumns80) - 1;
    for (int y = 0; y < textPageHeight; ++y) {
        const int row = y / textCellHeight;
        const int line = y % textCellHeight;
        const bool underlineRow =
            cursorShown && row == cursorRow && line >= cursorFirstLine && line <= cursorLastLine;
        const std::uint8_t* cells = s.text.data() + row * textColumns80;
        std::uint8_t* pixel = out.pixels.data() + y * textPageWidth;
        for (int column = 0; column < textColumns80; ++column) {
            const std::uint8_t bits =
                underlineRow && column == cursorColumn ? 0xFF : glyph8x16(cells[column])[line];
            // The glyph byte's top bit is the cell's leftmost pixel. Index 1 is ink and index 0 is
            // paper, so the text page only ever uses those two indices.
            for (int x = 0; x < textCellWidth; ++x) *pixel++ = (bits >> (7 - x)) & 1;
        }
    }
}

}  // namespace

bool cursorLit(const Surface& s, std::int64_t nowNs) {
    // The time is counted in half-periods: at 600 ms the count is 2 and the cursor is lit, while
    // at 300 ms the count is 1 and it is dark.
    return s.mode == ScreenMode::textMode80 && s.cursorVisible &&
           (nowNs / cursorBlinkHalfPeriodNs) % 2 == 0;
}

void renderPicture(const Surface& s, bool cursorShown, Picture& out) {
    if (s.mode == ScreenMode::textMode80) {
        renderTextPage(s, cursorShown, out);
        return;
    }
    out.width = screenWidth;
    out.height = screenHeight;
    for (int c = 0; c < 4; ++c) out.colours[static_cast<std::size_t>(c)] = displayedColour(s, c);
    std::memcpy(out.pixels.data(), s.pixels.data(), s.pixels.size());
}

}  // namespace zeb
