// The window: the picture (picture.h: the 320x200 screen or the 80x25 text
// page) shown sharp and letterboxed, 4:3 as a PC monitor of the time showed
// it, or with square pixels. The blow-up is done on the CPU into the window's own pixels, for
// just the rows and columns that changed since the last present, and only
// those are handed to the window system: a room in play changes a few small
// patches a frame, and redrawing and shipping the whole window for them
// costs many times more, above all where OpenGL is done in software.
// With vsync the same pixels go to the window at the display's refresh: on X11
// through the server's Present extension (host_sdl_present.cpp), elsewhere
// through a renderer that waits for the refresh (host_sdl_gpu.cpp).
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "machine/host_sdl_parts.h"
#include "machine/picture.h"
#include "machine/picture_scale.h"
#include "machine/surface.h"

namespace zeb {

namespace {

// Changed patches handed to the window system at once; more are merged.
constexpr int maxPatches = 24;
// A present through the vsync renderer is put off while the game is due, but
// the picture is never held back longer than this.
constexpr std::int64_t longestPutOffNs = 100000000;

}  // namespace

struct SdlVideo {
    SDL_Window* window = nullptr;
    bool aspectSquare = false;
    // What the picture goes through: the X server's Present, the vsync
    // renderer, or neither: the window surface.
    X11Present* xPresent = nullptr;
    SdlGpu* gpu = nullptr;

    // The window surface (or the presenter's canvas) drawn on last and
    // how the picture lies in it.
    SDL_Surface* surface = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    std::uint32_t surfaceFormat = 0;
    SDL_Rect picture{0, 0, 0, 0};
    ScaleAxis columns;
    ScaleAxis rows;
    // Window formats other than four 8-bit channels are drawn here first.
    std::vector<std::uint32_t> staging;

    // What the window shows now, and the picture of this present, drawn
    // beside it to find what changed (swapped after each present).
    bool shownAny = false;
    std::uint32_t shownVersion = 0;
    ScreenMode shownMode = ScreenMode::textMode80;
    bool shownCursor = false;
    std::array<Picture, 2> pictures;
    Picture* shown = &pictures[0];
    Picture* next = &pictures[1];
    bool redraw = true;  // exposed, resized, or never drawn

    // The changed patches of this present, in game pixels, then in window pixels.
    std::array<SDL_Rect, maxPatches> patches{};
    int patchCount = 0;
    std::array<SDL_Rect, maxPatches> windowRects{};

    std::int64_t lastPresentNs = 0;
    std::int64_t nextPresentNs = 0;     // the earliest time for the next present
    std::int64_t refreshNs = 16666667;  // at most one present per display refresh
};

namespace {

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

void readRefresh(SdlVideo* v) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(v->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        v->refreshNs = 1000000000LL / mode.refresh_rate;
    } else {
        v->refreshNs = 1000000000LL / 60;
    }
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

// Whether the window's pixels are four 8-bit channels, which the blow-up
// mixes byte by byte in place.
bool fourByteChannels(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

std::uint32_t windowColour(const SDL_PixelFormat* f, std::uint32_t rgb) {
    const auto r = static_cast<Uint8>(rgb >> 16);
    const auto g = static_cast<Uint8>(rgb >> 8);
    const auto b = static_cast<Uint8>(rgb);
    if (fourByteChannels(f)) return SDL_MapRGB(f, r, g, b);
    return 0xFF000000u | rgb;  // ARGB8888 in the staging buffer
}

// A changed patch of the picture, in game pixels; a patch on the rows just
// below the last one joins it, and past the limit everything joins the last.
void addPatch(SdlVideo* v, int x0, int x1, int y0, int y1) {
    if (v->patchCount > 0) {
        SDL_Rect& last = v->patches[static_cast<std::size_t>(v->patchCount - 1)];
        if (last.y + last.h == y0 || v->patchCount == maxPatches) {
            const int left = std::min(last.x, x0);
            const int right = std::max(last.x + last.w - 1, x1);
            const int top = std::min(last.y, y0);
            const int bottom = std::max(last.y + last.h - 1, y1);
            last = {left, top, right - left + 1, bottom - top + 1};
            return;
        }
    }
    v->patches[static_cast<std::size_t>(v->patchCount++)] = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The rows of the new picture that differ from the one the window shows,
// each with the columns that differ. In graphics mode only the rows the
// surface marked can have changed.
void findChangedPixels(SdlVideo* v, const Surface& s) {
    const Picture& now = *v->next;
    const Picture& shown = *v->shown;
    int top = 0;
    int bottom = now.height - 1;
    if (s.mode == ScreenMode::graphicsMode) {
        top = std::max(s.dirtyTop, 0);
        bottom = std::min(s.dirtyBottom, bottom);
    }
    const auto width = static_cast<std::size_t>(now.width);
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = now.row(y);
        const std::uint8_t* b = shown.row(y);
        if (std::memcmp(a, b, width) == 0) continue;
        int x0 = 0;
        while (a[x0] == b[x0]) ++x0;
        int x1 = now.width - 1;
        while (a[x1] == b[x1]) --x1;
        addPatch(v, x0, x1, y, y);
    }
}

// Draws window pixels x0..x1, y0..y1 of the picture (counted from its corner).
void drawPatch(SdlVideo* v, SDL_Surface* ws, const std::uint8_t* source, int sourceWidth,
               const std::array<std::uint32_t, 4>& colours, int x0, int x1, int y0, int y1) {
    const int px = v->picture.x + x0;
    const int py = v->picture.y + y0;
    if (fourByteChannels(ws->format)) {
        auto* out = static_cast<std::uint8_t*>(ws->pixels) +
                    static_cast<std::ptrdiff_t>(py) * ws->pitch + static_cast<std::ptrdiff_t>(px) * 4;
        drawScaled(source, sourceWidth, colours, v->columns, v->rows, x0, x1, y0, y1, out,
                   ws->pitch);
        return;
    }
    const int w = x1 - x0 + 1;
    const int h = y1 - y0 + 1;
    const std::size_t need = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (v->staging.size() < need) v->staging.resize(need);
    auto* stage = reinterpret_cast<std::uint8_t*>(v->staging.data());
    drawScaled(source, sourceWidth, colours, v->columns, v->rows, x0, x1, y0, y1, stage, w * 4);
    auto* out = static_cast<std::uint8_t*>(ws->pixels) + static_cast<std::ptrdiff_t>(py) * ws->pitch +
                static_cast<std::ptrdiff_t>(px) * ws->format->BytesPerPixel;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, stage, w * 4, ws->format->format, out,
                      ws->pitch);
}

// X11 Present failed under the picture (its connection broke, or the server
// would not take a canvas of the window's new size): the window surface
// takes over from here.
void leavePresenter(SdlVideo* v, const char* why) {
    closePresent(v->xPresent);
    v->xPresent = nullptr;
    v->redraw = true;
    tellPresenter("window surface", why);
}

void present(SdlVideo* v, Surface& s, std::int64_t nowNs) {
    const bool lit = cursorLit(s, nowNs);
    v->lastPresentNs = nowNs;
    v->nextPresentNs = nowNs + v->refreshNs;
    v->shownVersion = s.version;
    v->shownMode = s.mode;
    v->shownCursor = lit;
    v->shownAny = true;

    // A hidden window may keep a present waiting for a refresh that does
    // not come; it is drawn whole when it shows again.
    if ((v->gpu != nullptr || v->xPresent != nullptr) &&
        (SDL_GetWindowFlags(v->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) {
        v->redraw = true;
        return;
    }
    SDL_Surface* ws = nullptr;
    if (v->xPresent != nullptr) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(v->window, &width, &height);
        ws = presentCanvas(v->xPresent, width, height);
        if (ws == nullptr && width > 0 && height > 0)
            leavePresenter(v, "no X11 Present canvas of the window's size");
    }
    if (v->xPresent == nullptr)
        ws = v->gpu != nullptr ? gpuCanvas(v->gpu) : SDL_GetWindowSurface(v->window);
    if (ws == nullptr || ws->w <= 0 || ws->h <= 0) {
        v->redraw = true;  // try afresh when the window next changes
        return;
    }
    renderPicture(s, lit, *v->next);
    const Picture& picture = *v->next;
    const int srcW = picture.width;
    const int srcH = picture.height;
    bool all = v->redraw || ws != v->surface || ws->w != v->surfaceWidth ||
               ws->h != v->surfaceHeight || ws->format->format != v->surfaceFormat ||
               v->columns.source != srcW || v->rows.source != srcH ||
               picture.colours != v->shown->colours;
    if (all) {
        v->surface = ws;
        v->surfaceWidth = ws->w;
        v->surfaceHeight = ws->h;
        v->surfaceFormat = ws->format->format;
        v->picture = pictureRect(v, ws->w, ws->h, srcW, srcH);
        if (v->picture.w > 0 && v->picture.h > 0) {
            layoutAxis(v->columns, srcW, v->picture.w);
            layoutAxis(v->rows, srcH, v->picture.h);
        }
        v->redraw = false;
    }

    v->patchCount = 0;
    if (all) addPatch(v, 0, srcW - 1, 0, srcH - 1);
    else findChangedPixels(v, s);
    std::swap(v->shown, v->next);
    s.dirtyTop = screenHeight;
    s.dirtyBottom = -1;
    if (!all && v->patchCount == 0) return;  // the changes undid themselves
    if (v->picture.w <= 0 || v->picture.h <= 0) return;

    std::array<std::uint32_t, 4> colours;
    for (std::size_t c = 0; c < 4; ++c) colours[c] = windowColour(ws->format, picture.colours[c]);
    const std::uint8_t* source = picture.pixels.data();
    if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) {
        v->redraw = true;
        return;
    }
    if (all) SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));  // the letterbox
    int rectCount = 0;
    for (int i = 0; i < v->patchCount; ++i) {
        const SDL_Rect& p = v->patches[static_cast<std::size_t>(i)];
        int x0 = 0;
        int x1 = 0;
        int y0 = 0;
        int y1 = 0;
        if (!windowSpan(v->columns, p.x, p.x + p.w - 1, x0, x1) ||
            !windowSpan(v->rows, p.y, p.y + p.h - 1, y0, y1)) {
            continue;
        }
        drawPatch(v, ws, source, srcW, colours, x0, x1, y0, y1);
        v->windowRects[static_cast<std::size_t>(rectCount++)] = {
            v->picture.x + x0, v->picture.y + y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    if (v->xPresent != nullptr) {
        if (!presentShow(v->xPresent, v->windowRects.data(), all ? -1 : rectCount, nowNs))
            v->redraw = true;
        // The next picture goes as soon as the server has shown this one.
        v->nextPresentNs = nowNs;
        return;
    }
    if (v->gpu != nullptr) {
        if (!gpuShow(v->gpu, v->windowRects.data(), all ? -1 : rectCount)) v->redraw = true;
        // A present that waited returned at a refresh: a change from half a
        // refresh on goes at once and still makes the next one. Where the
        // present does not wait, this keeps to two presents a refresh.
        v->nextPresentNs = hostNowNs() + v->refreshNs / 2;
        return;
    }
    if (all) {
        SDL_UpdateWindowSurface(v->window);
    } else if (rectCount > 0) {
        SDL_UpdateWindowSurfaceRects(v->window, v->windowRects.data(), rectCount);
    }
}

}  // namespace

// The game has no use for the mouse: in fullscreen its pointer is hidden so
// nothing sits over the picture; in a window it stays for the desktop.
static void showMouseOverWindow(bool fullscreen) {
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

SdlVideo* openVideo(const HostOptions& options, X11Present* xPresent, GpuQuestion* question) {
    // On X11 the window's pixels go straight to the server (shared memory),
    // only the changed patches of them; SDL would otherwise route them
    // through OpenGL, which presents the whole window every time and, done
    // in software, costs many milliseconds a present.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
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
        closePresent(xPresent);
        dropGpuQuestion(question);
        delete v;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(v->window, 320, 200);
    showMouseOverWindow(options.fullscreen);
    std::string why;
    if (xPresent != nullptr && presentAttach(xPresent, v->window, why)) {
        v->xPresent = xPresent;
        dropGpuQuestion(question);
        tellPresenter("X11 Present", "the window's pixels in shared memory, shown at a refresh");
    } else {
        if (xPresent != nullptr) tellPresenter("not X11 Present", why);
        closePresent(xPresent);
        v->gpu = openGpu(v->window, options.vsync, question);
    }
    if (v->gpu != nullptr && gpuCanvas(v->gpu) == nullptr) {
        closeGpu(v->gpu);
        v->gpu = nullptr;
    }
    if (v->xPresent == nullptr && v->gpu == nullptr && SDL_GetWindowSurface(v->window) == nullptr) {
        closeVideo(v);
        return nullptr;
    }
    readRefresh(v);
    return v;
}

void closeVideo(SdlVideo* v) {
    if (v == nullptr) return;
    closePresent(v->xPresent);
    closeGpu(v->gpu);
    if (v->window != nullptr) SDL_DestroyWindow(v->window);
    delete v;
}

void videoHandleEvent(SdlVideo* v, const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        // SDL's own window texture (where it keeps the window's pixels on
        // the GPU), or the vsync renderer's, lost its content.
        if (v->gpu != nullptr && e.type == SDL_RENDER_DEVICE_RESET) gpuDeviceLost(v->gpu);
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
    showMouseOverWindow(!full);
    v->redraw = true;
}

bool videoWantsPresent(const SdlVideo* v, const Surface& s, std::int64_t nowNs) {
    return v->redraw || !v->shownAny || s.version != v->shownVersion || s.mode != v->shownMode ||
           cursorLit(s, nowNs) != v->shownCursor;
}

void videoPresentIfDue(SdlVideo* v, Surface& s, std::int64_t nowNs, std::int64_t gameDueNs) {
    if (!videoWantsPresent(v, s, nowNs)) return;
    if (v->xPresent != nullptr) {
        presentTakeEvents(v->xPresent, nowNs);
        if (presentBroken(v->xPresent)) leavePresenter(v, "the X11 Present connection broke");
        else if (presentBusy(v->xPresent)) return;  // the display frees the way soon
    }
    if (v->shownAny && nowNs < v->nextPresentNs) return;
    // The vsync renderer's present may wait up to a refresh; the game's
    // wait, already over, goes first and catches up, so the display never
    // slows the clock down.
    if (v->gpu != nullptr && v->shownAny && nowNs >= gameDueNs &&
        nowNs - v->lastPresentNs < longestPutOffNs) {
        return;
    }
    present(v, s, nowNs);
}

std::int64_t videoNextDueNs(const SdlVideo* v, const Surface& s, std::int64_t nowNs) {
    const std::int64_t allowed = v->nextPresentNs;
    if (videoWantsPresent(v, s, nowNs)) {
        // Woken by the server instead (videoSleepUntil).
        if (v->xPresent != nullptr && presentBusy(v->xPresent))
            return std::numeric_limits<std::int64_t>::max();
        return std::max(nowNs, allowed);
    }
    if (s.mode == ScreenMode::textMode80 && s.cursorVisible) {
        const std::int64_t toggle = (nowNs / cursorBlinkHalfPeriodNs + 1) * cursorBlinkHalfPeriodNs;
        return std::max(toggle, allowed);
    }
    return std::numeric_limits<std::int64_t>::max();
}

void videoSleepUntil(SdlVideo* v, std::int64_t wakeNs) {
    if (v->xPresent != nullptr && presentBusy(v->xPresent)) {
        presentWait(v->xPresent, wakeNs);
        return;
    }
    const std::int64_t now = hostNowNs();
    if (wakeNs > now) std::this_thread::sleep_for(std::chrono::nanoseconds(wakeNs - now));
}

}  // namespace zeb
