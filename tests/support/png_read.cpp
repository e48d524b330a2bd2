/*
 * Reads a PNG through libpng's simplified API in two calls. The first reads the header and notes
 * whether the file has alpha; the second decodes into an RGBA buffer. Each pixel is then packed
 * into one 32-bit value in the Picture's layout. Either failure reports a test failure and returns
 * the picture as it stands.
 */
#include "support/png_read.h"

#include <gtest/gtest.h>
#include <png.h>

namespace zebtest {

Picture readPng(const std::string& path) {
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return p;
    }
    p.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Asking for RGBA whatever the file holds lets the packing loop always step four bytes per
    // pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return p;
    }
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        const std::uint8_t* q = rgba.data() + i * 4;
        // Bytes 10, 20, 30, 255 give 0x0A141E without alpha and 0xFF0A141E with it.
        p.pixels[i] = (p.alpha ? std::uint32_t(q[3]) << 24 : 0) | std::uint32_t(q[0]) << 16 |
                      std::uint32_t(q[1]) << 8 | q[2];
    }
    return p;
}

}  // namespace zebtest
