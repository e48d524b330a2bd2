/*
 * Decodes a true-colour X window dump held in a string into an Image of 0xRRGGBB words. readXwd
 * reads header fields as big-endian words at fixed offsets and accepts only version 7, format 2,
 * at 24 or 32 bits a pixel. It skips the header and a colour map of 12-byte entries to reach the
 * pixels. Each pixel is built from its bytes in the order the header's byte-order field names,
 * then split by the three channel masks, each shifted down to its lowest set bit.
 */
#include "support/xwd.h"

namespace zebtest {

namespace {

// The first byte becomes the most significant. The unsigned char casts keep bytes over 0x7F from
// sign-extending. The caller must keep at + 3 inside d.
std::uint32_t bigEndian32(const std::string& d, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

// Counts trailing zero bits: 0x00FF0000 gives 16, so (v & mask) >> 16 brings red down to 0..255. A
// zero mask gives 0.
int lowBit(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

bool readXwd(const std::string& d, Image& img, std::string& why) {
    // Every header field read below lies within the first 80 bytes; the last one starts at offset
    // 76.
    if (d.size() < 100) {
        why = "file too short";
        return false;
    }
    const std::uint32_t headerSize = bigEndian32(d, 0);
    const std::uint32_t version = bigEndian32(d, 4);
    const std::uint32_t format = bigEndian32(d, 8);
    const int width = static_cast<int>(bigEndian32(d, 16));
    const int height = static_cast<int>(bigEndian32(d, 20));
    const std::uint32_t byteOrder = bigEndian32(d, 28);
    const std::uint32_t bitsPerPixel = bigEndian32(d, 44);
    const std::uint32_t bytesPerLine = bigEndian32(d, 48);
    const std::uint32_t redMask = bigEndian32(d, 56);
    const std::uint32_t greenMask = bigEndian32(d, 60);
    const std::uint32_t blueMask = bigEndian32(d, 64);
    const std::uint32_t colours = bigEndian32(d, 76);
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
        why = "not a 24/32-bit ZPixmap dump";
        return false;
    }
    // The pixels follow the header and the colour map.
    const std::size_t data = headerSize + static_cast<std::size_t>(colours) * 12;
    if (d.size() < data + static_cast<std::size_t>(bytesPerLine) * height) {
        why = "pixel data cut short";
        return false;
    }
    img.width = width;
    img.height = height;
    img.rgb.assign(static_cast<std::size_t>(width) * height, 0);
    const int bytes = static_cast<int>(bitsPerPixel / 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t p = data + static_cast<std::size_t>(y) * bytesPerLine +
                                  static_cast<std::size_t>(x) * bytes;
            std::uint32_t v = 0;
            for (int b = 0; b < bytes; ++b) {
                const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(d[p + b]));
                // Byte order 0 puts the first byte lowest: bytes 11 22 33 44 give 0x44332211, and
                // any other value gives 0x11223344.
                v |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
            }
            const std::uint32_t r = (v & redMask) >> lowBit(redMask);
            const std::uint32_t g = (v & greenMask) >> lowBit(greenMask);
            const std::uint32_t bl = (v & blueMask) >> lowBit(blueMask);
            img.rgb[static_cast<std::size_t>(y) * width + x] = (r << 16) | (g << 8) | bl;
        }
    }
    return true;
}

}  // namespace zebtest
