// Screenshots: the picture as the player sees it (picture.h), at 1x in its
// displayed colours (320x200, or 640x400 for the 80-column page), and
// stretched to 4:3 (1280x960) as a monitor of its era showed it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "machine/surface.h"

namespace zeb {

constexpr int scaledShotWidth = 1280;
constexpr int scaledShotHeight = 960;

// Writes both pictures; false when a file could not be written, with the
// errno of the failure in `error` when given.
bool writeScreenshot(const Surface& s, const char* path1x, const char* pathScaled,
                     int* error = nullptr);
bool writeScreenshotFiles(const Surface& s, std::FILE* file1x, std::FILE* fileScaled);

// The name of the 4:3 picture beside `path`: "-4x3" before the extension
// ("shots/title.png" -> "shots/title-4x3.png"), or at the end without one.
std::string scaledShotName(std::string_view path);

// The first pair zebNNNN.png / zebNNNN-4x3.png (from zeb0001) of which
// neither exists in `dir`; false when all 9999 are taken.
bool nextShotNames(std::string& path1x, std::string& pathScaled, const std::string& dir = ".");

}  // namespace zeb
