/*
 * Writes the surface to a stream as a binary PGM of raw pixel values in graphics mode, or as plain
 * text rows otherwise, and reports whether the stream took it all.
 */
#include "machine/screen_dump.h"

namespace zeb {

bool writeScreenDump(std::FILE* file, const Surface& s) {
    if (s.mode == ScreenMode::graphicsMode) {
        std::fputs("P5\n320 200\n3\n", file);
        std::fwrite(s.pixels.data(), 1, s.pixels.size(), file);
    } else {
        char line[textColumns80 + 1];
        for (int row = 0; row < textRows; ++row) {
            for (int col = 0; col < textColumns80; ++col) {
                const std::uint8_t c = s.text[static_cast<std::size_t>(row * textColumns80 + col)];
                line[col] = c == 0 ? ' ' : static_cast<char>(c);
            }
            line[textColumns80] = '\n';
            std::fwrite(line, 1, sizeof line, file);
        }
    }
    // Any earlier fputs or fwrite failure stays set in ferror, so this one check covers every
    // write.
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

}  // namespace zeb
