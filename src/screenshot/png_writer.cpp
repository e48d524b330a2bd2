// libpng reports errors by a long jump back into writePng; nothing with a
// destructor lives in that function, so the jump skips no clean-up.
#include "screenshot/png_writer.h"

#include <png.h>

#include <array>
#include <csetjmp>

namespace zeb {

namespace {

// Rows are built in one buffer on the stack; the widest picture written,
// the 4:3 screenshot, is 1280 pixels.
constexpr int maxRowBytes = 4096 * 4;

struct PixelsContext {
    const std::uint8_t* pixels;
    std::size_t rowBytes;
};

void copyRow(const void* context, int y, std::uint8_t* row) {
    const auto* c = static_cast<const PixelsContext*>(context);
    const std::uint8_t* from = c->pixels + static_cast<std::size_t>(y) * c->rowBytes;
    for (std::size_t i = 0; i < c->rowBytes; ++i) row[i] = from[i];
}

// The part that may be left by a long jump: it owns nothing that needs
// destroying (the row is the caller's).
bool writeRows(png_structp png, png_infop info, std::FILE* file, int width, int height,
               PngFormat format, PngRowSource rows, const void* context, std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 format == PngFormat::rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pictures of a few flat colours pack as small without row filters, and
    // trying them made a 4:3 screenshot several times slower to write.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        rows(context, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePng(std::FILE* file, int width, int height, PngFormat format, PngRowSource rows,
              const void* context) {
    const int bytesPerPixel = format == PngFormat::rgba ? 4 : 3;
    if (file == nullptr || width <= 0 || height <= 0 || width * bytesPerPixel > maxRowBytes)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::array<std::uint8_t, maxRowBytes> row{};
    const bool ok = writeRows(png, info, file, width, height, format, rows, context, row.data());
    png_destroy_write_struct(&png, &info);
    return ok && std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool writePng(std::FILE* file, int width, int height, PngFormat format,
              const std::uint8_t* pixels) {
    const PixelsContext context{
        pixels, static_cast<std::size_t>(width) * (format == PngFormat::rgba ? 4 : 3)};
    return writePng(file, width, height, format, copyRow, &context);
}

}  // namespace zeb
