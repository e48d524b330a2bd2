// Photographs of windows as xwd writes them, read back for the window tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zebtest {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    }
};

// An X window dump (xwd) of a true-colour window: a big-endian header, the
// colour map, then the pixels in the byte order the header names. false,
// with the reason, when `d` is not one.
bool readXwd(const std::string& d, Image& img, std::string& why);

}  // namespace zebtest
