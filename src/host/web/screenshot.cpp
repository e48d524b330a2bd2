// The page's screenshot: the two pictures the desktop's F12 saves (its
// screenshot/ folder), the picture at 1x in its displayed colours and the
// window's own blow-up at 1280x960, handed to the page as RGBA pixels. The
// page makes the PNG files itself; a page has no PNG writer of the game's.
#include <emscripten.h>

#include <vector>

#include "host/picture.h"
#include "host/picture_scale.h"
#include "host/web/parts.h"
#include "machine/machine.h"

namespace zeb::webhost {

namespace {

// The desktop's 4:3 screenshot (screenshot/screenshot.h).
constexpr int scaledShotWidth = 1280;
constexpr int scaledShotHeight = 960;

// What the page reads: the width and height of the picture and where its
// RGBA pixels lie.
struct Shot {
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr;
};

Shot shot;
std::vector<std::uint8_t> shotPixels;
Picture shotPicture;

}  // namespace

}  // namespace zeb::webhost

extern "C" {

// The screenshot's picture as it stands, at 1x (`scaled` 0) or at 4:3: the
// text cursor's blink is the page's, so it is left out, as the desktop's
// screenshots leave it out.
EMSCRIPTEN_KEEPALIVE const void* zeb_screenshot(int scaled) {
    using namespace zeb;
    using namespace zeb::webhost;
    if (host.machine == nullptr) return nullptr;
    Picture& p = shotPicture;
    renderPicture(host.machine->screen, false, p);
    std::array<std::uint32_t, 4> rgba{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t c = p.colours[i];
        // RGBA bytes in memory order, opaque, as the canvas takes them.
        rgba[i] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | 0xFF000000u;
    }
    ScaleAxis columns;
    ScaleAxis rows;
    const int width = scaled != 0 ? scaledShotWidth : p.width;
    const int height = scaled != 0 ? scaledShotHeight : p.height;
    layoutAxis(columns, p.width, width);
    layoutAxis(rows, p.height, height);
    shotPixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    drawScaled(p.pixels.data(), p.width, rgba, columns, rows, 0, width - 1, 0, height - 1,
               shotPixels.data(), width * 4);
    shot = {width, height, shotPixels.data()};
    return &shot;
}

}  // extern "C"
