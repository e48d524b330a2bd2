/*
 * Renders the surface into two PNG files: a 1x picture, screen-sized in graphics mode or built
 * from 8x16 glyphs for the 80-column text page, and a fixed-size blow-up made by the window's own
 * scaler. writePng pulls each picture row by row through a callback and an untyped context.
 * plainRow rebuilds a 1x row from the Surface, and scaledRow asks drawScaled for one output row of
 * a ScaledShot. For the blow-up, the text page is first expanded into a full index map, so both
 * modes feed the scaler one colour index per pixel. nextShotNames picks the first free numbered
 * pair of file names.
 */
#include "machine/screenshot.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "machine/picture_scale.h"
#include "machine/png_writer.h"

namespace zeb {

namespace {

constexpr std::uint32_t textInk = 0xAAAAAA;  // light grey on black, as the page was shown
constexpr std::uint32_t textPaper = 0x000000;
constexpr int glyphWidth = 8;
constexpr int glyphHeight = 16;
// The text page's 80 cells of 8 pixels; the per-row buffers below are sized by this width.
constexpr int maxShotWidth = textColumns80 * glyphWidth;

// Only the 80-column mode counts here; any other mode is rendered from the pixel array.
bool textPage(const Surface& s) { return s.mode == ScreenMode::textMode80; }

// One row of the 1x picture as 0xRRGGBB values.
void shotRow(const Surface& s, int y, std::uint32_t* out) {
    if (textPage(s)) {
        const std::uint8_t* cells = s.text.data() + (y / glyphHeight) * textColumns80;
        for (int col = 0; col < textColumns80; ++col) {
            const std::uint8_t bits = glyph8x16(cells[col])[y % glyphHeight];
            for (int x = 0; x < glyphWidth; ++x)
                out[col * glyphWidth + x] = ((bits >> (7 - x)) & 1) ? textInk : textPaper;
        }
        return;
    }
    // The four displayed colours are looked up once per row, and each pixel's low two bits index
    // them.
    std::uint32_t colours[4];
    for (int c = 0; c < 4; ++c) colours[c] = displayedColour(s, c);
    const std::uint8_t* in = s.pixels.data() + y * screenWidth;
    for (int x = 0; x < screenWidth; ++x) out[x] = colours[in[x] & 3];
}

// Unpacks 0xRRGGBB into three bytes, red first, at pixel x of an RGB row.
void putRgb(std::uint8_t* row, int x, std::uint32_t colour) {
    row[x * 3] = static_cast<std::uint8_t>(colour >> 16);
    row[x * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
    row[x * 3 + 2] = static_cast<std::uint8_t>(colour);
}

// Row callback for the 1x PNG, whose context is the Surface; only the first shotWidth entries of
// the buffer are filled and copied.
void plainRow(const void* context, int y, std::uint8_t* row) {
    const auto& s = *static_cast<const Surface*>(context);
    std::array<std::uint32_t, maxShotWidth> colours;
    shotRow(s, y, colours.data());
    for (int x = 0; x < shotWidth(s); ++x) putRgb(row, x, colours[x]);
}

// The 4:3 picture is the window's own blow-up at 1280x960 (picture_scale),
// so a screenshot shows exactly what the player saw in a window that size.
struct ScaledShot {
    const std::uint8_t* source;  // one colour index per pixel of the 1x picture
    // Width of source in pixels, which is also its row stride.
    int width;
    std::array<std::uint32_t, 4> colours;
    // Output-to-source mappings for both axes, filled by layoutAxis in writeScreenshotFiles before
    // any row is drawn.
    ScaleAxis columns;
    ScaleAxis rows;
};

// Row callback for the blow-up: drawScaled renders only output row r, every column, into a 32-bit
// buffer whose byte size is passed as its room, and each value is then reordered into RGB bytes.
void scaledRow(const void* context, int r, std::uint8_t* row) {
    const auto& shot = *static_cast<const ScaledShot*>(context);
    std::array<std::uint32_t, scaledShotWidth> pixels;
    drawScaled(shot.source, shot.width, shot.colours, shot.columns, shot.rows, 0,
               scaledShotWidth - 1, r, r, reinterpret_cast<std::uint8_t*>(pixels.data()),
               static_cast<int>(sizeof pixels));
    for (int x = 0; x < scaledShotWidth; ++x) putRgb(row, x, pixels[x]);
}

// The 80-column page as ink (1) and paper (0) indices, 640x400.
std::vector<std::uint8_t> textPageIndices(const Surface& s) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(maxShotWidth) * textRows * glyphHeight);
    // The same glyph walk as shotRow, but it stores 0/1 indices for the whole page rather than
    // colours for one row.
    for (int y = 0; y < textRows * glyphHeight; ++y) {
        const std::uint8_t* cells = s.text.data() + (y / glyphHeight) * textColumns80;
        for (int col = 0; col < textColumns80; ++col) {
            const std::uint8_t bits = glyph8x16(cells[col])[y % glyphHeight];
            for (int x = 0; x < glyphWidth; ++x)
                out[static_cast<std::size_t>(y) * maxShotWidth + col * glyphWidth + x] =
                    (bits >> (7 - x)) & 1;
        }
    }
    return out;
}

}  // namespace

// The 1x size: the text page is sized by its glyph cells, graphics by the screen.
int shotWidth(const Surface& s) { return textPage(s) ? maxShotWidth : screenWidth; }

int shotHeight(const Surface& s) {
    return textPage(s) ? textRows * glyphHeight : screenHeight;
}

// Builds the whole row to read a single pixel, so each call costs one row of work.
std::uint32_t shotPixel(const Surface& s, int x, int y) {
    std::array<std::uint32_t, maxShotWidth> colours;
    shotRow(s, y, colours.data());
    return colours[x];
}

// The blow-up is attempted even if the 1x write failed, and the result is true only if both
// succeed. page must outlive the second writePng, since shot.source may point into it.
bool writeScreenshotFiles(const Surface& s, std::FILE* file1x, std::FILE* fileScaled) {
    const bool plain = writePng(file1x, shotWidth(s), shotHeight(s), PngFormat::rgb, plainRow, &s);
    std::vector<std::uint8_t> page;
    ScaledShot shot{};
    if (textPage(s)) {
        page = textPageIndices(s);
        shot.source = page.data();
        // A text page holds only indices 0 and 1; the two spare slots repeat the ink.
        shot.colours = {textPaper, textInk, textInk, textInk};
    } else {
        shot.source = s.pixels.data();
        for (int c = 0; c < 4; ++c) shot.colours[c] = displayedColour(s, c);
    }
    shot.width = shotWidth(s);
    layoutAxis(shot.columns, shot.width, scaledShotWidth);
    layoutAxis(shot.rows, shotHeight(s), scaledShotHeight);
    const bool scaled =
        writePng(fileScaled, scaledShotWidth, scaledShotHeight, PngFormat::rgb, scaledRow, &shot);
    return plain && scaled;
}

// Both files are opened before anything is written. If either open fails, nothing is written, but
// whichever did open is still closed. A failing fclose also makes the result false, since buffered
// data may only be flushed there.
bool writeScreenshot(const Surface& s, const char* path1x, const char* pathScaled) {
    std::FILE* file1x = std::fopen(path1x, "wb");
    std::FILE* fileScaled = std::fopen(pathScaled, "wb");
    bool ok = file1x != nullptr && fileScaled != nullptr &&
              writeScreenshotFiles(s, file1x, fileScaled);
    if (file1x != nullptr && std::fclose(file1x) != 0) ok = false;
    if (fileScaled != nullptr && std::fclose(fileScaled) != 0) ok = false;
    return ok;
}

// Inserts "-4x3" before the extension of the last path component: "shots/a.png" becomes
// "shots/a-4x3.png". A dot in a directory name or a leading dot (".x", "dir/.x") is not an
// extension, so those names just get "-4x3" appended.
std::string scaledShotName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0 &&
                              (slash == std::string_view::npos || dot > slash + 1);
    if (!hasExtension) return std::string(path) + "-4x3";
    return std::string(path.substr(0, dot)) + "-4x3" + std::string(path.substr(dot));
}

// Tries zeb0001 to zeb9999 in order and takes the first number for which neither the plain file
// nor the -4x3 file exists; returns false when all are taken. A filesystem error while checking
// makes exists return false, so that name counts as free.
bool nextShotNames(std::string& path1x, std::string& pathScaled, const std::string& dir) {
    const std::filesystem::path folder(dir);
    for (int n = 1; n <= 9999; ++n) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "zeb%04d", n);
        // In the current directory the names stay bare, as the player sees them.
        const bool here = dir.empty() || dir == ".";
        const std::filesystem::path plain =
            here ? std::filesystem::path(std::string(stem) + ".png")
                 : folder / (std::string(stem) + ".png");
        const std::filesystem::path scaled =
            here ? std::filesystem::path(std::string(stem) + "-4x3.png")
                 : folder / (std::string(stem) + "-4x3.png");
        std::error_code e1;
        std::error_code e2;
        if (std::filesystem::exists(plain, e1) || std::filesystem::exists(scaled, e2)) continue;
        path1x = plain.string();
        pathScaled = scaled.string();
        return true;
    }
    return false;
}

}  // namespace zeb
