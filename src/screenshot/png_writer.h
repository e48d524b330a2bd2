// PNG files through libpng: pictures are handed over one row at a time, so
// a big picture (the 1280x960 screenshot) needs no picture buffer at all.
#pragma once

#include <cstdint>
#include <cstdio>

namespace zeb {

enum class PngFormat { rgb, rgba };  // 3 or 4 bytes to a pixel, 8 bits each

// Fills `row` with row y of the picture (width x 3 or x 4 bytes).
using PngRowSource = void (*)(const void* context, int y, std::uint8_t* row);

// Writes a width x height picture to an open file. Returns false when libpng
// or the file refused it; the file is then left half-written.
bool writePng(std::FILE* file, int width, int height, PngFormat format, PngRowSource rows,
              const void* context);

// The same for a picture that is already in memory, rows top to bottom.
bool writePng(std::FILE* file, int width, int height, PngFormat format, const std::uint8_t* pixels);

}  // namespace zeb
