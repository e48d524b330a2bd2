// PNG files read back with libpng, for the tests of screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zebtest {

// Pixels as 0xRRGGBB, or 0xAARRGGBB when the file has an alpha channel.
struct Picture {
    int width = 0;
    int height = 0;
    bool alpha = false;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An unreadable file fails the test and gives an empty picture.
Picture readPng(const std::string& path);

}  // namespace zebtest
