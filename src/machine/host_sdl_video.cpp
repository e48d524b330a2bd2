// The window: the 320x200 picture (or the 80x25 text page) shown sharp and
// letterboxed. The picture is blown up by nearest neighbour to a whole
// multiple, then, for the 4:3 look of a PC monitor of the time, stretched the
// rest of the way with linear filtering, so every game pixel stays the same
// size and its edges stay crisp.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "machine/host_sdl_parts.h"
#include "machine/surface.h"

namespace zeb {

namespace {

constexpr int textCellWidth = 8;
constexpr int textCellHeight = 16;
constexpr int textPageWidth = textColumns80 * textCellWidth;   // 640
constexpr int textPageHeight = textRows * textCellHeight;      // 400
constexpr std::uint32_t textInk = 0xFFAAAAAAu;                 // light grey
constexpr std::uint32_t textPaper = 0xFF000000u;
constexpr std::int64_t blinkHalfPeriodNs = 250000000;  // the cursor blinks twice a second
// The underline cursor of the 8x16 cell, as the VGA text mode draws it.
constexpr int cursorFirstLine = 13;
constexpr int cursorLastLine = 14;

}  // namespace

struct SdlVideo {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* graphics = nullptr;  // 320x200
    SDL_Texture* textPage = nullptr;  // 640x400
    SDL_Texture* scaled = nullptr;    // the whole-multiple blow-up, for the linear stretch
    int scaledWidth = 0;
    int scaledHeight = 0;
    bool aspectSquare = false;
    bool targets = false;  // the renderer can draw into a texture

    // What the textures hold now.
    bool graphicsValid = false;
    std::array<std::uint32_t, 4> shownColours{};
    bool textValid = false;
    std::array<std::uint8_t, textColumns80 * textRows> shownText{};

    // What the window shows now.
    bool shownAny = false;
    std::uint32_t shownVersion = 0;
    ScreenMode shownMode = ScreenMode::textMode80;
    bool shownCursor = false;
    bool redraw = true;  // exposed, resized, or the renderer lost its textures

    std::int64_t lastPresentNs = 0;
    std::int64_t refreshNs = 16666667;  // at most one present per display refresh
};

namespace {

std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

bool cursorLit(const Surface& s, std::int64_t nowNs) {
    return s.mode == ScreenMode::textMode80 && s.cursorVisible &&
           (nowNs / blinkHalfPeriodNs) % 2 == 0;
}

// The window size of the command line: N x 320 by N x 240 (4:3) or N x 200
// (square pixels); by default the largest N up to 4 that fits the desktop.
void windowSize(const HostOptions& o, int& width, int& height) {
    const int unitHeight = o.aspectSquare ? 200 : 240;
    int n = o.scale;
    if (n <= 0) {
        SDL_Rect usable{0, 0, 1280, 960};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
        }
        n = std::min({4, usable.w / 320, usable.h / unitHeight});
        if (n < 1) n = 1;
    }
    width = n * 320;
    height = n * unitHeight;
}

SDL_Texture* streamingTexture(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (t != nullptr) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

void dropTextures(SdlVideo* v) {
    if (v->graphics != nullptr) SDL_DestroyTexture(v->graphics);
    if (v->textPage != nullptr) SDL_DestroyTexture(v->textPage);
    if (v->scaled != nullptr) SDL_DestroyTexture(v->scaled);
    v->graphics = v->textPage = v->scaled = nullptr;
    v->scaledWidth = v->scaledHeight = 0;
    v->graphicsValid = v->textValid = false;
}

bool makeTextures(SdlVideo* v) {
    dropTextures(v);
    v->graphics = streamingTexture(v->renderer, screenWidth, screenHeight);
    v->textPage = streamingTexture(v->renderer, textPageWidth, textPageHeight);
    return v->graphics != nullptr && v->textPage != nullptr;
}

void readRefresh(SdlVideo* v) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(v->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        v->refreshNs = 1000000000LL / mode.refresh_rate;
    } else {
        v->refreshNs = 1000000000LL / 60;
    }
}

// Converts the dirty rows of the picture (all of it when the colours changed)
// to the display colours of the palette in force.
void uploadGraphics(SdlVideo* v, Surface& s) {
    std::array<std::uint32_t, 4> colours;
    for (int c = 0; c < 4; ++c) colours[c] = opaque(displayedColour(s, c));
    int top = s.dirtyTop;
    int bottom = s.dirtyBottom;
    if (!v->graphicsValid || colours != v->shownColours || top > bottom) {
        top = 0;
        bottom = screenHeight - 1;
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, screenHeight - 1);
    SDL_Rect rows{0, top, screenWidth, bottom - top + 1};
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(v->graphics, &rows, &locked, &pitch) != 0) return;
    for (int y = top; y <= bottom; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                     static_cast<std::ptrdiff_t>(y - top) * pitch);
        const std::uint8_t* in = s.pixels.data() + y * screenWidth;
        for (int x = 0; x < screenWidth; ++x) out[x] = colours[in[x] & 3];
    }
    SDL_UnlockTexture(v->graphics);
    s.dirtyTop = screenHeight;
    s.dirtyBottom = -1;
    v->shownColours = colours;
    v->graphicsValid = true;
}

// Draws the text rows that changed with the 8x16 glyphs, light grey on black.
void uploadText(SdlVideo* v, const Surface& s) {
    for (int row = 0; row < textRows; ++row) {
        const std::uint8_t* cells = s.text.data() + row * textColumns80;
        std::uint8_t* shown = v->shownText.data() + row * textColumns80;
        if (v->textValid && std::memcmp(cells, shown, textColumns80) == 0) continue;
        SDL_Rect band{0, row * textCellHeight, textPageWidth, textCellHeight};
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(v->textPage, &band, &locked, &pitch) != 0) return;
        for (int line = 0; line < textCellHeight; ++line) {
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                         static_cast<std::ptrdiff_t>(line) * pitch);
            for (int col = 0; col < textColumns80; ++col) {
                const std::uint8_t bits = glyph8x16(cells[col])[line];
                for (int x = 0; x < textCellWidth; ++x) {
                    out[col * textCellWidth + x] = ((bits >> (7 - x)) & 1) ? textInk : textPaper;
                }
            }
        }
        SDL_UnlockTexture(v->textPage);
        std::memcpy(shown, cells, textColumns80);
    }
    v->textValid = true;
}

// The letterboxed rectangle the picture fills: 4:3, or the source's own
// shape for square pixels.
SDL_Rect pictureRect(const SdlVideo* v, int outW, int outH, int srcW, int srcH) {
    const long long aspectW = v->aspectSquare ? srcW : 4;
    const long long aspectH = v->aspectSquare ? srcH : 3;
    SDL_Rect r;
    if (static_cast<long long>(outW) * aspectH > static_cast<long long>(outH) * aspectW) {
        r.h = outH;
        r.w = static_cast<int>(outH * aspectW / aspectH);
    } else {
        r.w = outW;
        r.h = static_cast<int>(outW * aspectH / aspectW);
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

void copyPicture(SdlVideo* v, SDL_Texture* source, int srcW, int srcH, const SDL_Rect& dest) {
    const int k = std::max(1, std::min(dest.w / srcW, dest.h / srcH));
    if (dest.w == k * srcW && dest.h == k * srcH) {
        // A whole multiple: nearest neighbour all the way.
        SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
        SDL_RenderCopy(v->renderer, source, nullptr, &dest);
        return;
    }
    if (k == 1 || !v->targets) {
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
        SDL_RenderCopy(v->renderer, source, nullptr, &dest);
        return;
    }
    const int w = k * srcW;
    const int h = k * srcH;
    if (v->scaled == nullptr || v->scaledWidth != w || v->scaledHeight != h) {
        if (v->scaled != nullptr) SDL_DestroyTexture(v->scaled);
        v->scaled = SDL_CreateTexture(v->renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_TARGET, w, h);
        v->scaledWidth = w;
        v->scaledHeight = h;
    }
    if (v->scaled == nullptr || SDL_SetRenderTarget(v->renderer, v->scaled) != 0) {
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
        SDL_RenderCopy(v->renderer, source, nullptr, &dest);
        return;
    }
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_RenderCopy(v->renderer, source, nullptr, nullptr);
    SDL_SetRenderTarget(v->renderer, nullptr);
    SDL_SetTextureScaleMode(v->scaled, SDL_ScaleModeLinear);
    SDL_RenderCopy(v->renderer, v->scaled, nullptr, &dest);
}

void drawCursor(SdlVideo* v, const Surface& s, const SDL_Rect& dest) {
    const int column = std::clamp(s.cursorColumn, 1, textColumns80) - 1;
    const int row = std::clamp(s.cursorRow, 1, textRows) - 1;
    const auto scaleX = [&](int px) { return dest.x + px * dest.w / textPageWidth; };
    const auto scaleY = [&](int py) { return dest.y + py * dest.h / textPageHeight; };
    const int x0 = scaleX(column * textCellWidth);
    const int x1 = scaleX((column + 1) * textCellWidth);
    const int y0 = scaleY(row * textCellHeight + cursorFirstLine);
    const int y1 = std::max(scaleY(row * textCellHeight + cursorLastLine + 1), y0 + 1);
    SDL_Rect bar{x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawColor(v->renderer, 0xAA, 0xAA, 0xAA, 0xFF);
    SDL_RenderFillRect(v->renderer, &bar);
}

void present(SdlVideo* v, Surface& s, std::int64_t nowNs) {
    if (v->graphics == nullptr && !makeTextures(v)) return;
    const bool graphicsMode = s.mode == ScreenMode::graphicsMode;
    const bool lit = cursorLit(s, nowNs);
    if (graphicsMode) {
        uploadGraphics(v, s);
    } else {
        uploadText(v, s);
        v->graphicsValid = false;  // the pixels are cleared on the way back
    }
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(v->renderer, &outW, &outH);
    SDL_SetRenderDrawColor(v->renderer, 0, 0, 0, 0xFF);
    SDL_RenderClear(v->renderer);
    const int srcW = graphicsMode ? screenWidth : textPageWidth;
    const int srcH = graphicsMode ? screenHeight : textPageHeight;
    const SDL_Rect dest = pictureRect(v, outW, outH, srcW, srcH);
    if (dest.w > 0 && dest.h > 0) {
        copyPicture(v, graphicsMode ? v->graphics : v->textPage, srcW, srcH, dest);
        if (lit) drawCursor(v, s, dest);
    }
    SDL_RenderPresent(v->renderer);
    v->shownAny = true;
    v->shownVersion = s.version;
    v->shownMode = s.mode;
    v->shownCursor = lit;
    v->redraw = false;
    v->lastPresentNs = nowNs;
}

}  // namespace

SdlVideo* openVideo(const HostOptions& options) {
    SdlVideo* v = new SdlVideo;
    v->aspectSquare = options.aspectSquare;
    int width = 0;
    int height = 0;
    windowSize(options, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    v->window = SDL_CreateWindow("Zeb", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, flags);
    if (v->window == nullptr) {
        delete v;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(v->window, 320, 200);
    // No vsync: a present must never hold up the game clock.
    v->renderer = SDL_CreateRenderer(v->window, -1, SDL_RENDERER_ACCELERATED);
    if (v->renderer == nullptr) v->renderer = SDL_CreateRenderer(v->window, -1, SDL_RENDERER_SOFTWARE);
    if (v->renderer == nullptr || !makeTextures(v)) {
        closeVideo(v);
        return nullptr;
    }
    v->targets = SDL_RenderTargetSupported(v->renderer) == SDL_TRUE;
    readRefresh(v);
    return v;
}

void closeVideo(SdlVideo* v) {
    if (v == nullptr) return;
    dropTextures(v);
    if (v->renderer != nullptr) SDL_DestroyRenderer(v->renderer);
    if (v->window != nullptr) SDL_DestroyWindow(v->window);
    delete v;
}

void videoHandleEvent(SdlVideo* v, const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET) {
        // The blow-up texture lost its content; it is drawn afresh each present.
        v->redraw = true;
        return;
    }
    if (e.type == SDL_RENDER_DEVICE_RESET) {
        makeTextures(v);
        v->redraw = true;
        return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            v->redraw = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            readRefresh(v);
            v->redraw = true;
            break;
        default:
            break;
    }
}

void toggleFullscreen(SdlVideo* v) {
    const bool full = (SDL_GetWindowFlags(v->window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(v->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    v->redraw = true;
}

bool videoWantsPresent(const SdlVideo* v, const Surface& s, std::int64_t nowNs) {
    return v->redraw || !v->shownAny || s.version != v->shownVersion || s.mode != v->shownMode ||
           cursorLit(s, nowNs) != v->shownCursor;
}

void videoPresentIfDue(SdlVideo* v, Surface& s, std::int64_t nowNs) {
    if (!videoWantsPresent(v, s, nowNs)) return;
    if (v->shownAny && nowNs - v->lastPresentNs < v->refreshNs) return;
    present(v, s, nowNs);
}

std::int64_t videoNextDueNs(const SdlVideo* v, const Surface& s, std::int64_t nowNs) {
    const std::int64_t allowed = v->lastPresentNs + v->refreshNs;
    if (videoWantsPresent(v, s, nowNs)) return std::max(nowNs, allowed);
    if (s.mode == ScreenMode::textMode80 && s.cursorVisible) {
        const std::int64_t toggle = (nowNs / blinkHalfPeriodNs + 1) * blinkHalfPeriodNs;
        return std::max(toggle, allowed);
    }
    return std::numeric_limits<std::int64_t>::max();
}

}  // namespace zeb
