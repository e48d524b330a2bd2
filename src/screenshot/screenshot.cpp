#include "screenshot/screenshot.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/picture.h"
#include "host/picture_scale.h"
#include "screenshot/png_writer.h"

namespace zeb {

namespace {

void putRgb(std::uint8_t* row, int x, std::uint32_t colour) {
    row[x * 3] = static_cast<std::uint8_t>(colour >> 16);
    row[x * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
    row[x * 3 + 2] = static_cast<std::uint8_t>(colour);
}

void plainRow(const void* context, int y, std::uint8_t* row) {
    const auto& picture = *static_cast<const Picture*>(context);
    for (int x = 0; x < picture.width; ++x) putRgb(row, x, picture.at(x, y));
}

// The 4:3 picture is the window's own blow-up at 1280x960 (picture_scale),
// so a screenshot shows exactly what the player saw in a window that size.
struct ScaledShot {
    const Picture* picture;
    ScaleAxis columns;
    ScaleAxis rows;
};

void scaledRow(const void* context, int r, std::uint8_t* row) {
    const auto& shot = *static_cast<const ScaledShot*>(context);
    std::array<std::uint32_t, scaledShotWidth> pixels;
    drawScaled(shot.picture->pixels.data(), shot.picture->width, shot.picture->colours,
               shot.columns, shot.rows, 0, scaledShotWidth - 1, r, r,
               reinterpret_cast<std::uint8_t*>(pixels.data()), static_cast<int>(sizeof pixels));
    for (int x = 0; x < scaledShotWidth; ++x) putRgb(row, x, pixels[x]);
}

// The picture of a screenshot: the text cursor's blink belongs to the
// window, so it is left out.
std::unique_ptr<Picture> shotPicture(const Surface& s) {
    auto picture = std::make_unique<Picture>();
    renderPicture(s, false, *picture);
    return picture;
}

}  // namespace

bool writeScreenshotFiles(const Surface& s, std::FILE* file1x, std::FILE* fileScaled) {
    const std::unique_ptr<Picture> picture = shotPicture(s);
    const bool plain =
        writePng(file1x, picture->width, picture->height, PngFormat::rgb, plainRow, picture.get());
    ScaledShot shot{picture.get(), {}, {}};
    layoutAxis(shot.columns, picture->width, scaledShotWidth);
    layoutAxis(shot.rows, picture->height, scaledShotHeight);
    const bool scaled =
        writePng(fileScaled, scaledShotWidth, scaledShotHeight, PngFormat::rgb, scaledRow, &shot);
    return plain && scaled;
}

bool writeScreenshot(const Surface& s, const char* path1x, const char* pathScaled, int* error) {
    // The first failure is the one the player is told about.
    int failure = 0;
    auto failed = [&failure] {
        if (failure == 0) failure = errno != 0 ? errno : EIO;
    };
    errno = 0;
    std::FILE* file1x = std::fopen(path1x, "wb");
    if (file1x == nullptr) failed();
    std::FILE* fileScaled = file1x != nullptr ? std::fopen(pathScaled, "wb") : nullptr;
    if (file1x != nullptr && fileScaled == nullptr) failed();
    if (failure == 0 && !writeScreenshotFiles(s, file1x, fileScaled)) failed();
    if (file1x != nullptr && std::fclose(file1x) != 0) failed();
    if (fileScaled != nullptr && std::fclose(fileScaled) != 0) failed();
    if (error != nullptr) *error = failure;
    return failure == 0;
}

std::string scaledShotName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0 &&
                              (slash == std::string_view::npos || dot > slash + 1);
    if (!hasExtension) return std::string(path) + "-4x3";
    return std::string(path.substr(0, dot)) + "-4x3" + std::string(path.substr(dot));
}

namespace {

// The program's paths are UTF-8 on every system; a path made from plain
// chars would be read in the system's own code page on some.
std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string textOf(const std::filesystem::path& p) {
    const std::u8string utf8 = p.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

bool nextShotNames(std::string& path1x, std::string& pathScaled, const std::string& dir) {
    const std::filesystem::path folder = pathOf(dir);
    for (int n = 1; n <= 9999; ++n) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "zeb%04d", n);
        // In the current directory the names stay bare, as the player sees them.
        const bool here = dir.empty() || dir == ".";
        const std::filesystem::path plain =
            here ? pathOf(std::string(stem) + ".png") : folder / (std::string(stem) + ".png");
        const std::filesystem::path scaled = here ? pathOf(std::string(stem) + "-4x3.png")
                                                  : folder / (std::string(stem) + "-4x3.png");
        std::error_code e1;
        std::error_code e2;
        if (std::filesystem::exists(plain, e1) || std::filesystem::exists(scaled, e2)) continue;
        path1x = textOf(plain);
        pathScaled = textOf(scaled);
        return true;
    }
    return false;
}

}  // namespace zeb
