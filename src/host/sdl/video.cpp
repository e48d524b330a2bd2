// The window: the picture (picture.h: the 320x200 screen or the 80x25 text
// page) shown sharp and letterboxed, 4:3 as a PC monitor of the time showed
// it, or with square pixels. Each present finds what changed since the last
// one and blows just that up into the presenter's canvas, on the CPU, then
// hands the presenter those rectangles to ship: a room in play changes a
// few small patches a frame, and redrawing and shipping the whole window for
// them costs many times more. How they reach the screen, at once through the
// window surface or at the next refresh through a renderer (--vsync), is the
// presenter's business (present_*.cpp); both show the same pixels.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host/changed_patches.h"
#include "host/picture.h"
#include "host/picture_scale.h"
#include "host/sdl/parts.h"
#include "host/sdl/window_icon.h"
#include "machine/diagnostics.h"
#include "machine/surface.h"

namespace zeb {

namespace {

// Changed patches handed to the window system at once; more are merged.
constexpr int maxPatches = 24;
// The host's boxes over the picture redrawn after a patch: at most these.
constexpr int maxOverlayBoxes = 12;
// A present that waits for the refresh is put off while the game is due, but
// the picture is never held back longer than this.
constexpr std::int64_t longestPutOffNs = 100000000;

}  // namespace

struct SdlVideo {
    SDL_Window* window = nullptr;
    bool aspectSquare = false;
    Presenter* presenter = nullptr;

    // The presenter's canvas drawn on last and how the picture lies in it.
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
    // The canvas changed size at the last present: draw it whole once more.
    bool settling = false;

    // The changed patches of this present, in game pixels, then in window
    // pixels, with the host's boxes drawn again over them.
    std::array<Patch, maxPatches> patches{};
    int patchCount = 0;
    std::array<SDL_Rect, maxPatches + maxOverlayBoxes> windowRects{};

    // The host's words over the picture, and where their boxes lie.
    Overlay overlay;
    std::array<SDL_Rect, maxOverlayBoxes> overlayRects{};
    int overlayCount = 0;

    int askedScale = 0;  // the player's, 0 for none
    int scale = 0;       // the window's at its making, or after it was fitted to its frame

    std::int64_t lastPresentNs = 0;
    std::int64_t nextPresentNs = 0;     // the earliest time for the next present
    std::int64_t refreshNs = 16666667;  // at most one present per display refresh

    // A window of the default scale is made before its frame is known: once
    // the window manager has put one around it, it shrinks to the largest
    // scale that fits with the frame, unless the player has resized it.
    bool fitPending = false;
    int fitScale = 0;
    int fitWidth = 0;
    int fitHeight = 0;
    std::uint64_t fitUntilMs = 0;
};

namespace {

// The hero as the window's icon.
void setWindowIcon(SDL_Window* window) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(windowIconPixels), windowIconSize, windowIconSize, 32,
        windowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The desktop's area for windows: without the panels (SDL's usable bounds).
SDL_Rect usableArea(int display) {
    SDL_Rect usable{0, 0, 1280, 960};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    return usable;
}

// The window's scale: the player's, or the largest that fits the
// desktop's usable area (its frame is allowed for once it is known). A
// scale the player asked for that does not fit is brought down to one that
// does: a window larger than the desktop hides part of the picture and
// cannot be moved to see it.
int windowScale(const HostOptions& o) {
    const SDL_Rect usable = usableArea(0);
    const int largest = o.scale > 0 ? o.scale : largestWindowScale;
    return scaleThatFits(largest, usable.w, usable.h, 0, 0, o.aspectSquare);
}

// How long after the window is made its frame is waited for: a window
// manager puts one around a new window within a few milliseconds.
constexpr std::uint64_t fitWaitMs = 2000;

void fitToFrame(SdlVideo* v) {
    if (!v->fitPending) return;
    if (SDL_GetTicks64() > v->fitUntilMs ||
        (SDL_GetWindowFlags(v->window) & SDL_WINDOW_FULLSCREEN) != 0) {
        v->fitPending = false;
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(v->window, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
        return;  // no frame yet
    v->fitPending = false;
    int width = 0, height = 0;
    SDL_GetWindowSize(v->window, &width, &height);
    if (width != v->fitWidth || height != v->fitHeight) return;  // the player's size now
    const int display = std::max(0, SDL_GetWindowDisplayIndex(v->window));
    const SDL_Rect usable = usableArea(display);
    const int n =
        scaleThatFits(v->fitScale, usable.w, usable.h, left + right, top + bottom, v->aspectSquare);
    if (n >= v->fitScale) return;
    v->scale = n;
    SDL_SetWindowSize(v->window, n * windowUnitWidth, n * windowUnitHeight(v->aspectSquare));
    SDL_SetWindowPosition(v->window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    v->redraw = true;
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

// The rows of the new picture that differ from the one the window shows,
// each with the columns that differ. In graphics mode only the rows the
// surface marked can have changed.
void findChangedPixels(SdlVideo* v, const Surface& s) {
    int top = 0;
    int bottom = v->next->height - 1;
    if (s.mode == ScreenMode::graphicsMode) {
        top = s.dirtyTop;
        bottom = s.dirtyBottom;
    }
    v->patchCount =
        findChangedPatches(*v->next, *v->shown, top, bottom, v->patches.data(), maxPatches);
}

// Draws window pixels x0..x1, y0..y1 of the picture (counted from its corner).
void drawPatch(SdlVideo* v, SDL_Surface* ws, const std::uint8_t* source, int sourceWidth,
               const std::array<std::uint32_t, 4>& colours, int x0, int x1, int y0, int y1) {
    const int px = v->picture.x + x0;
    const int py = v->picture.y + y0;
    if (fourByteChannels(ws->format)) {
        auto* out = static_cast<std::uint8_t*>(ws->pixels) +
                    static_cast<std::ptrdiff_t>(py) * ws->pitch +
                    static_cast<std::ptrdiff_t>(px) * 4;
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
    auto* out = static_cast<std::uint8_t*>(ws->pixels) +
                static_cast<std::ptrdiff_t>(py) * ws->pitch +
                static_cast<std::ptrdiff_t>(px) * ws->format->BytesPerPixel;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, stage, w * 4, ws->format->format, out,
                      ws->pitch);
}

// The host's boxes go over the picture after it is drawn: all of them over
// a whole picture, and again, whole, over a patch that reached into one
// (their rectangles then join the patches shown). Returns the number of
// rectangles to show.
int drawOverlayOver(SdlVideo* v, SDL_Surface* canvas, bool all, int rectCount) {
    v->overlayCount = overlayBoxes(v->picture, v->overlay, v->overlayRects.data(), maxOverlayBoxes);
    if (v->overlayCount == 0) return rectCount;
    bool touched = all;
    for (int i = 0; i < rectCount && !touched; ++i) {
        for (int j = 0; j < v->overlayCount && !touched; ++j)
            touched =
                SDL_HasIntersection(&v->windowRects[static_cast<std::size_t>(i)],
                                    &v->overlayRects[static_cast<std::size_t>(j)]) == SDL_TRUE;
    }
    if (!touched) return rectCount;
    drawOverlay(canvas, v->picture, v->overlay);
    for (int j = 0; j < v->overlayCount; ++j) {
        SDL_Rect r = v->overlayRects[static_cast<std::size_t>(j)];
        const SDL_Rect whole{0, 0, canvas->w, canvas->h};
        if (SDL_IntersectRect(&r, &whole, &r) == SDL_TRUE)
            v->windowRects[static_cast<std::size_t>(rectCount++)] = r;
    }
    return rectCount;
}

// Finds what changed since the last present and blows it up into the
// canvas. Returns how many rectangles of the canvas (in windowRects) changed,
// -1 when all of it did; 0 when none did or drawing failed.
int drawChanges(SdlVideo* v, Surface& s, bool cursorShown, SDL_Surface* canvas) {
    renderPicture(s, cursorShown, *v->next);
    const Picture& picture = *v->next;
    const int srcW = picture.width;
    const int srcH = picture.height;
    const bool all = v->redraw || canvas != v->surface || canvas->w != v->surfaceWidth ||
                     canvas->h != v->surfaceHeight || canvas->format->format != v->surfaceFormat ||
                     v->columns.source != srcW || v->rows.source != srcH ||
                     picture.colours != v->shown->colours;
    if (all) {
        // A driver may take a new size of the window only after the first
        // picture at that size: Mesa's software OpenGL then shows it shifted
        // until the next one. The next present draws the whole again.
        v->settling =
            canvas != v->surface || canvas->w != v->surfaceWidth || canvas->h != v->surfaceHeight;
        v->surface = canvas;
        v->surfaceWidth = canvas->w;
        v->surfaceHeight = canvas->h;
        v->surfaceFormat = canvas->format->format;
        v->picture = pictureRect(v, canvas->w, canvas->h, srcW, srcH);
        if (v->picture.w > 0 && v->picture.h > 0) {
            layoutAxis(v->columns, srcW, v->picture.w);
            layoutAxis(v->rows, srcH, v->picture.h);
        }
        v->redraw = v->settling;
    }

    if (all) {
        v->patches[0] = {0, 0, srcW - 1, srcH - 1};
        v->patchCount = 1;
    } else {
        findChangedPixels(v, s);
    }
    std::swap(v->shown, v->next);
    s.dirtyTop = screenHeight;
    s.dirtyBottom = -1;
    if (!all && v->patchCount == 0) return 0;  // the changes undid themselves
    if (v->picture.w <= 0 || v->picture.h <= 0) return 0;

    std::array<std::uint32_t, 4> colours;
    for (std::size_t c = 0; c < 4; ++c)
        colours[c] = windowColour(canvas->format, picture.colours[c]);
    if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) {
        v->redraw = true;
        return 0;
    }
    if (all) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 0, 0, 0));  // the letterbox
    int rectCount = 0;
    for (int i = 0; i < v->patchCount; ++i) {
        const Patch& p = v->patches[static_cast<std::size_t>(i)];
        int x0 = 0;
        int x1 = 0;
        int y0 = 0;
        int y1 = 0;
        if (!windowSpan(v->columns, p.left, p.right, x0, x1) ||
            !windowSpan(v->rows, p.top, p.bottom, y0, y1)) {
            continue;
        }
        drawPatch(v, canvas, picture.pixels.data(), srcW, colours, x0, x1, y0, y1);
        v->windowRects[static_cast<std::size_t>(rectCount++)] = {
            v->picture.x + x0, v->picture.y + y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    rectCount = drawOverlayOver(v, canvas, all, rectCount);
    if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
    return all ? -1 : rectCount;
}

bool windowHidden(const SdlVideo* v) {
    return (SDL_GetWindowFlags(v->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void present(SdlVideo* v, Surface& s, std::int64_t nowNs) {
    const bool lit = cursorLit(s, nowNs);
    v->lastPresentNs = nowNs;
    v->nextPresentNs = nowNs + v->refreshNs;
    v->shownVersion = s.version;
    v->shownMode = s.mode;
    v->shownCursor = lit;
    v->shownAny = true;

    Presenter& presenter = *v->presenter;
    // A hidden window may keep a present waiting for a refresh that does
    // not come; it is drawn whole when it shows again.
    if (presenter.waitsForRefresh && windowHidden(v)) {
        v->redraw = true;
        return;
    }
    SDL_Surface* canvas = presenter.canvas();
    if (canvas == nullptr || canvas->w <= 0 || canvas->h <= 0) {
        v->redraw = true;  // try afresh when the window next changes
        return;
    }
    const int count = drawChanges(v, s, lit, canvas);
    if (count == 0) return;
    if (!presenter.show(v->windowRects.data(), count)) v->redraw = true;
    // A present that waited returned at a refresh: a change from half a
    // refresh on goes at once and still makes the next one. Where the
    // present does not wait after all, this keeps to two presents a refresh.
    if (presenter.waitsForRefresh) v->nextPresentNs = hostNowNs() + v->refreshNs / 2;
}

}  // namespace

// The game has no use for the mouse: in fullscreen its pointer is hidden so
// nothing sits over the picture; in a window it stays for the desktop.
static void showMouseOverWindow(bool fullscreen) {
    SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
}

void tellPresenter(const char* presenter, const std::string& why) {
    if (std::getenv("ZEB_DEBUG_PRESENTER") == nullptr) return;
    tellPlayer("presenter: %s (%s)", presenter, why.c_str());
}

SdlVideo* openVideo(const HostOptions& options) {
    SdlVideo* v = new SdlVideo;
    v->aspectSquare = options.aspectSquare;
    const int scale = windowScale(options);
    v->askedScale = options.scale;
    v->scale = scale;
    const int width = scale * windowUnitWidth;
    const int height = scale * windowUnitHeight(options.aspectSquare);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A window made for the renderer from the start, where there can be
    // one: SDL would otherwise make it anew when the renderer comes.
    const Uint32 forRenderer = options.vsync ? vsyncWindowFlags() : 0;
    v->window = SDL_CreateWindow("Zeb", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, flags | forRenderer);
    if (v->window == nullptr && forRenderer != 0)
        v->window = SDL_CreateWindow("Zeb", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
    if (v->window == nullptr) {
        delete v;
        return nullptr;
    }
    SDL_SetWindowMinimumSize(v->window, 320, 200);
    setWindowIcon(v->window);
    if ((options.scale <= 0 || scale < options.scale) && !options.fullscreen) {
        v->fitPending = true;
        v->fitScale = scale;
        v->fitWidth = width;
        v->fitHeight = height;
        v->fitUntilMs = SDL_GetTicks64() + fitWaitMs;
    }
    showMouseOverWindow(options.fullscreen);
    std::string why = "--vsync off";
    if (options.vsync) {
        v->presenter = openVsyncPresenter(v->window, why);
        if (v->presenter == nullptr) tellPresenter("no vsync renderer", why);
    }
    if (v->presenter == nullptr) v->presenter = openSurfacePresenter(v->window, why);
    if (v->presenter == nullptr) {
        closeVideo(v);
        return nullptr;
    }
    tellPresenter(v->presenter->name, why);
    readRefresh(v);
    return v;
}

void closeVideo(SdlVideo* v) {
    if (v == nullptr) return;
    delete v->presenter;
    if (v->window != nullptr) SDL_DestroyWindow(v->window);
    delete v;
}

void videoHandleEvent(SdlVideo* v, const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        // SDL's own window texture (where it keeps the window's pixels on
        // the GPU), or the vsync renderer's, lost its content.
        v->redraw = true;
        return;
    }
    if (e.type != SDL_WINDOWEVENT) return;
    fitToFrame(v);
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: v->redraw = true; break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            readRefresh(v);
            v->redraw = true;
            break;
        default: break;
    }
}

bool toggleFullscreen(SdlVideo* v) {
    const bool full = (SDL_GetWindowFlags(v->window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(v->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    showMouseOverWindow(!full);
    v->redraw = true;
    return !full;
}

void videoSetTitle(SdlVideo* v, const char* title) { SDL_SetWindowTitle(v->window, title); }

void videoSetOverlay(SdlVideo* v, const Overlay& overlay) {
    if (overlay == v->overlay) return;
    v->overlay = overlay;
    // Drawn whole: what the old boxes covered comes back with the picture.
    v->redraw = true;
}

void videoScale(const SdlVideo* v, int& asked, int& used) {
    asked = v->askedScale;
    used = v->scale;
}

bool videoFullscreen(const SdlVideo* v) {
    return (SDL_GetWindowFlags(v->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool videoWantsPresent(const SdlVideo* v, const Surface& s, std::int64_t nowNs) {
    return v->redraw || !v->shownAny || s.version != v->shownVersion || s.mode != v->shownMode ||
           cursorLit(s, nowNs) != v->shownCursor;
}

void videoPresentIfDue(SdlVideo* v, Surface& s, std::int64_t nowNs, std::int64_t gameDueNs) {
    fitToFrame(v);
    if (!videoWantsPresent(v, s, nowNs)) return;
    if (v->shownAny && nowNs < v->nextPresentNs) return;
    // A present that waits for the refresh may take up to one; the game's
    // wait, already over, goes first and catches up, so the display never
    // slows the clock down.
    if (v->presenter->waitsForRefresh && v->shownAny && nowNs >= gameDueNs &&
        nowNs - v->lastPresentNs < longestPutOffNs) {
        return;
    }
    present(v, s, nowNs);
}

std::int64_t videoNextDueNs(const SdlVideo* v, const Surface& s, std::int64_t nowNs) {
    const std::int64_t allowed = v->nextPresentNs;
    if (videoWantsPresent(v, s, nowNs)) return std::max(nowNs, allowed);
    if (s.mode == ScreenMode::textMode80 && s.cursorVisible) {
        const std::int64_t toggle = (nowNs / cursorBlinkHalfPeriodNs + 1) * cursorBlinkHalfPeriodNs;
        return std::max(toggle, allowed);
    }
    return std::numeric_limits<std::int64_t>::max();
}

}  // namespace zeb
