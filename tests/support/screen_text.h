// Reads text back from the graphics screen: each 8x8 cell of the text grid
// is matched against the PC glyphs, so a test can say what a row shows.
#pragma once

#include <cstdint>
#include <string>

#include "machine/surface.h"

namespace zebtest {

// The character in the cell at (row, col), 1-based, of a 320x200 array of
// logical colours; '?' when the cell holds no glyph in colour 3 on 0.
inline char cellCharacter(const std::uint8_t* pixels, int row, int col) {
    const int x0 = 8 * (col - 1);
    const int y0 = 8 * (row - 1);
    // Printable characters first, so a blank cell reads as a space.
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0; code < 256; ++code) {
            const bool printable = code >= 32 && code < 127;
            if (printable != (pass == 0)) continue;
            const std::uint8_t* glyph = zeb::glyph8x8(static_cast<std::uint8_t>(code));
            bool match = true;
            for (int y = 0; y < 8 && match; ++y) {
                for (int x = 0; x < 8 && match; ++x) {
                    const bool lit = (glyph[y] >> (7 - x)) & 1;
                    const int colour = pixels[(y0 + y) * zeb::screenWidth + x0 + x];
                    match = colour == (lit ? 3 : 0);
                }
            }
            if (match) return static_cast<char>(code);
        }
    }
    return '?';
}

inline std::string screenText(const std::uint8_t* pixels, int row, int col, int length) {
    std::string out;
    for (int c = col; c < col + length; ++c) out += cellCharacter(pixels, row, c);
    return out;
}

inline std::string screenText(const zeb::Surface& s, int row, int col, int length) {
    return screenText(s.pixels.data(), row, col, length);
}

}  // namespace zebtest
