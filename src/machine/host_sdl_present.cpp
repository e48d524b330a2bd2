// The window shown at the display's refresh without a graphics driver: on X11
// the picture is handed to the server as a shared-memory pixmap through the
// Present extension, which copies it into the window at the next vertical
// blank, whole, and says when it did. This is what OpenGL's vsync does for a
// window on X11, minus the driver: no libraries, no threads, no tens of
// megabytes, and the start-up stays as quick as with the window surface.
//
// The pixmap is the canvas the picture is blown up into (host_sdl_video.cpp
// draws only the changed patches), so it holds the whole picture at all
// times; only the changed patches are named to the server, which copies just
// those. One present is on its way at a time, and the canvas is not drawn on
// until the server is done reading it: a change made meanwhile waits for the
// refresh after, as with any double-buffered vsync. Nothing here ever blocks:
// the game only learns through the connection's file descriptor, in its own
// waits, that the way is free again.
//
// The presenter has its own connection to the X server, so its events never
// pass through SDL's event handling.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/host_sdl_parts.h"

#ifdef ZEB_X11_PRESENT
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#endif

namespace zeb {

#ifdef ZEB_X11_PRESENT

namespace {

// A present not answered by then is taken as lost (the server dropped it
// for a window that is not shown, say): the canvas is drawn on again.
constexpr std::int64_t lostPresentNs = 1000000000LL;
constexpr int maxUpdateRects = 32;

}  // namespace

struct X11Present {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    std::uint8_t depth = 0;
    xcb_special_event_t* events = nullptr;
    std::uint32_t eventContext = 0;

    // The canvas: shared memory, a pixmap on it, and an SDL surface over it.
    int shmId = -1;
    void* memory = nullptr;
    xcb_shm_seg_t segment = 0;
    xcb_pixmap_t pixmap = 0;
    SDL_Surface* canvas = nullptr;

    bool inFlight = false;   // a present asked for and not yet done
    bool reading = false;    // the server may still read the canvas
    std::int64_t askedNs = 0;
    std::uint32_t serial = 0;

    // Told at the end under ZEB_DEBUG_PRESENTER.
    std::uint64_t presents = 0;
    std::uint64_t completes = 0;
    std::uint64_t lastMsc = 0;
    std::uint64_t sameRefresh = 0;  // two pictures completed at one refresh
    std::uint64_t skipped = 0;      // presents the server reported as skipped
    std::uint64_t lost = 0;
    // From asking to the refresh the picture was shown at, by the server's
    // clock (the same monotonic clock as hostNowNs on Linux).
    std::int64_t longestWaitNs = 0;
};

namespace {

bool hasExtension(xcb_connection_t* c, xcb_extension_t* ext) {
    const xcb_query_extension_reply_t* r = xcb_get_extension_data(c, ext);
    return r != nullptr && r->present != 0;
}

// The window's pixels must be what the canvas holds: 0x00RRGGBB in 32 bits,
// in this machine's byte order. Anything else goes to the window surface,
// where SDL converts.
bool canvasFitsWindow(xcb_connection_t* c, xcb_window_t window, std::uint8_t depth) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (attributes == nullptr) return false;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);

    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != littleEndian) return false;
    bool bitsFit = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) bitsFit = f.data->bits_per_pixel == 32;
    }
    if (!bitsFit) return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem > 0; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0; xcb_depth_next(&d)) {
            if (d.data->depth != depth) continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual) continue;
                // SDL takes a DirectColor visual where there is one, for
                // gamma ramps, and fills its colour maps straight.
                const bool straight = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                      v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
                return straight &&
                       v.data->red_mask == 0xFF0000 && v.data->green_mask == 0x00FF00 &&
                       v.data->blue_mask == 0x0000FF;
            }
        }
    }
    return false;
}

bool requestOk(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    if (error == nullptr) return true;
    std::free(error);
    return false;
}

void dropCanvas(X11Present* p) {
    if (p->canvas != nullptr) SDL_FreeSurface(p->canvas);
    p->canvas = nullptr;
    // A present still on its way keeps the pixmap, and with it the server's
    // hold on the memory, until it is done.
    if (p->pixmap != 0) xcb_free_pixmap(p->connection, p->pixmap);
    if (p->segment != 0) xcb_shm_detach(p->connection, p->segment);
    if (p->memory != nullptr) shmdt(p->memory);
    if (p->shmId >= 0) shmctl(p->shmId, IPC_RMID, nullptr);
    p->pixmap = 0;
    p->segment = 0;
    p->memory = nullptr;
    p->shmId = -1;
    p->reading = false;
}

// Shared memory of `bytes` attached on both sides; false (nothing held) when
// the server cannot attach it.
bool attachMemory(X11Present* p, std::size_t bytes) {
    xcb_connection_t* c = p->connection;
    // Only this user (and the server, which checks the client's rights) may
    // touch the picture.
    p->shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (p->shmId < 0) return false;
    p->memory = shmat(p->shmId, nullptr, 0);
    if (p->memory == reinterpret_cast<void*>(-1)) {
        p->memory = nullptr;
        dropCanvas(p);
        return false;
    }
    p->segment = xcb_generate_id(c);
    // Fails for a server on another machine: it cannot see this memory.
    const bool attached = requestOk(c, xcb_shm_attach_checked(c, p->segment, p->shmId, 0));
    // Both sides hold it now; it goes away when both let go.
    shmctl(p->shmId, IPC_RMID, nullptr);
    p->shmId = -1;
    if (!attached) {
        p->segment = 0;
        dropCanvas(p);
        return false;
    }
    return true;
}

bool sharesMemory(X11Present* p) {
    const bool yes = attachMemory(p, 4096);
    dropCanvas(p);
    return yes;
}

bool makeCanvas(X11Present* p, int width, int height) {
    xcb_connection_t* c = p->connection;
    const int pitch = width * 4;
    if (!attachMemory(p, static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height)))
        return false;
    p->pixmap = xcb_generate_id(c);
    if (!requestOk(c, xcb_shm_create_pixmap_checked(c, p->pixmap, p->window,
                                                     static_cast<std::uint16_t>(width),
                                                     static_cast<std::uint16_t>(height), p->depth,
                                                     p->segment, 0))) {
        p->pixmap = 0;
        dropCanvas(p);
        return false;
    }
    // The unused fourth byte stays 0, as in SDL's own window surface.
    p->canvas = SDL_CreateRGBSurfaceWithFormatFrom(p->memory, width, height, 32, pitch,
                                                   SDL_PIXELFORMAT_RGB888);
    if (p->canvas == nullptr) {
        dropCanvas(p);
        return false;
    }
    return true;
}

void takeEvent(X11Present* p, const xcb_generic_event_t* event) {
    const auto* generic = reinterpret_cast<const xcb_present_generic_event_t*>(event);
    if (generic->evtype == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
        const auto* done = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
        if (done->kind != XCB_PRESENT_COMPLETE_KIND_PIXMAP || done->serial != p->serial) return;
        p->inFlight = false;
        ++p->completes;
        const auto shownNs = static_cast<std::int64_t>(done->ust) * 1000;
        p->longestWaitNs = std::max(p->longestWaitNs, shownNs - p->askedNs);
        if (done->mode == XCB_PRESENT_COMPLETE_MODE_SKIP) ++p->skipped;
        if (p->completes > 1 && done->msc == p->lastMsc) ++p->sameRefresh;
        p->lastMsc = done->msc;
    } else if (generic->evtype == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
        const auto* idle = reinterpret_cast<const xcb_present_idle_notify_event_t*>(event);
        if (idle->pixmap == p->pixmap && idle->serial == p->serial) p->reading = false;
    }
}

}  // namespace

X11Present* connectPresent() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return nullptr;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display, &screen);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
        if (c != nullptr) xcb_disconnect(c);
        return nullptr;
    }
    // All three questions go out at once; one round trip answers them.
    xcb_prefetch_extension_data(c, &xcb_present_id);
    xcb_prefetch_extension_data(c, &xcb_shm_id);
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
    bool usable = hasExtension(c, &xcb_present_id) && hasExtension(c, &xcb_shm_id) &&
                  hasExtension(c, &xcb_xfixes_id);
    if (usable) {
        const auto presentVersion = xcb_present_query_version(c, 1, 0);
        const auto shmVersion = xcb_shm_query_version(c);
        // Regions are the extension's only from version 2 on.
        const auto fixesVersion = xcb_xfixes_query_version(c, 5, 0);
        auto* pv = xcb_present_query_version_reply(c, presentVersion, nullptr);
        auto* sv = xcb_shm_query_version_reply(c, shmVersion, nullptr);
        auto* fv = xcb_xfixes_query_version_reply(c, fixesVersion, nullptr);
        usable = pv != nullptr && sv != nullptr && sv->shared_pixmaps != 0 && fv != nullptr &&
                 fv->major_version >= 2;
        std::free(pv);
        std::free(sv);
        std::free(fv);
    }
    X11Present* p = new X11Present;
    p->connection = c;
    // A server on another machine cannot see this one's memory: try a
    // small piece now, so that a renderer can still be asked about.
    if (!usable || !sharesMemory(p)) {
        xcb_disconnect(c);
        delete p;
        return nullptr;
    }
    return p;
}

bool presentAttach(X11Present* p, SDL_Window* window, std::string& why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        why = "not an X11 window";
        return false;
    }
    xcb_connection_t* c = p->connection;
    p->window = static_cast<xcb_window_t>(info.info.x11.window);
    // The window must be found on this connection's server: SDL could have
    // been sent elsewhere than $DISPLAY.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, p->window), nullptr);
    if (geometry == nullptr) {
        why = "the window is on another X server";
        return false;
    }
    p->depth = geometry->depth;
    std::free(geometry);
    if (!canvasFitsWindow(c, p->window, p->depth)) {
        why = "the window's pixels are not 8 bits a colour";
        return false;
    }
    p->eventContext = xcb_generate_id(c);
    if (!requestOk(c, xcb_present_select_input_checked(
                          c, p->eventContext, p->window,
                          XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY |
                              XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY))) {
        why = "Present refused to report on the window";
        return false;
    }
    p->events = xcb_register_for_special_xge(c, &xcb_present_id, p->eventContext, nullptr);
    if (p->events == nullptr) why = "no queue for Present's reports";
    return p->events != nullptr;
}

void closePresent(X11Present* p) {
    if (p == nullptr) return;
    if (std::getenv("ZEB_DEBUG_PRESENTER") != nullptr && p->presents > 0) {
        std::fprintf(stderr,
                     "zeb: presenter: %llu pictures asked for, %llu shown at a refresh each, "
                     "%llu at a refresh already taken, %llu skipped, %llu lost; "
                     "longest from asking to the refresh %.1f ms\n",
                     static_cast<unsigned long long>(p->presents),
                     static_cast<unsigned long long>(p->completes - p->skipped),
                     static_cast<unsigned long long>(p->sameRefresh),
                     static_cast<unsigned long long>(p->skipped),
                     static_cast<unsigned long long>(p->lost),
                     static_cast<double>(p->longestWaitNs) / 1e6);
    }
    if (xcb_connection_has_error(p->connection) == 0) {
        dropCanvas(p);
        if (p->events != nullptr) xcb_unregister_for_special_event(p->connection, p->events);
        xcb_flush(p->connection);
    } else if (p->canvas != nullptr) {
        SDL_FreeSurface(p->canvas);
        if (p->memory != nullptr) shmdt(p->memory);
    }
    xcb_disconnect(p->connection);
    delete p;
}

bool presentBroken(const X11Present* p) { return xcb_connection_has_error(p->connection) != 0; }

void presentTakeEvents(X11Present* p, std::int64_t nowNs) {
    while (xcb_generic_event_t* event = p->events != nullptr
                                            ? xcb_poll_for_special_event(p->connection, p->events)
                                            : nullptr) {
        takeEvent(p, event);
        std::free(event);
    }
    // Nothing else is asked for on this connection; what comes anyway (an
    // error for a present to a window that just went away) is dropped.
    while (xcb_generic_event_t* other = xcb_poll_for_event(p->connection)) std::free(other);
    if ((p->inFlight || p->reading) && nowNs - p->askedNs > lostPresentNs) {
        ++p->lost;
        p->inFlight = false;
        p->reading = false;
    }
}

bool presentBusy(const X11Present* p) { return p->inFlight || p->reading; }

void presentWait(X11Present* p, std::int64_t untilNs) {
    const std::int64_t leftNs = untilNs - hostNowNs();
    if (leftNs <= 0) return;
    pollfd ready{xcb_get_file_descriptor(p->connection), POLLIN, 0};
    const timespec timeout{static_cast<time_t>(leftNs / 1000000000LL),
                           static_cast<long>(leftNs % 1000000000LL)};
    ppoll(&ready, 1, &timeout, nullptr);
    presentTakeEvents(p, hostNowNs());
}

SDL_Surface* presentCanvas(X11Present* p, int width, int height) {
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
    if (p->canvas != nullptr && p->canvas->w == width && p->canvas->h == height)
        return p->canvas;
    dropCanvas(p);
    if (!makeCanvas(p, width, height)) return nullptr;
    return p->canvas;
}

bool presentShow(X11Present* p, const SDL_Rect* rects, int count, std::int64_t nowNs) {
    if (p->pixmap == 0) return false;
    xcb_connection_t* c = p->connection;
    xcb_xfixes_region_t region = 0;
    if (count >= 0) {
        std::array<xcb_rectangle_t, maxUpdateRects> parts{};
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const SDL_Rect& r = rects[i];
            xcb_rectangle_t part{static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                                 static_cast<std::uint16_t>(r.w), static_cast<std::uint16_t>(r.h)};
            if (n < maxUpdateRects) {
                parts[static_cast<std::size_t>(n++)] = part;
                continue;
            }
            // More than fit: the last one grows to cover the rest.
            xcb_rectangle_t& last = parts[maxUpdateRects - 1];
            const int left = std::min<int>(last.x, part.x);
            const int top = std::min<int>(last.y, part.y);
            const int right = std::max<int>(last.x + last.width, part.x + part.width);
            const int bottom = std::max<int>(last.y + last.height, part.y + part.height);
            last = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                    static_cast<std::uint16_t>(right - left),
                    static_cast<std::uint16_t>(bottom - top)};
        }
        region = xcb_generate_id(c);
        xcb_xfixes_create_region(c, region, static_cast<std::uint32_t>(n), parts.data());
    }
    ++p->serial;
    // At the first refresh from now (divisor 1: the next count of the
    // display's refresh), copied, never flipped: the pixmap stays ours.
    xcb_present_pixmap(c, p->window, p->pixmap, p->serial, 0, region, 0, 0, 0, 0, 0,
                       XCB_PRESENT_OPTION_COPY, 0, 1, 0, 0, nullptr);
    if (region != 0) xcb_xfixes_destroy_region(c, region);
    if (xcb_flush(c) <= 0) return false;
    p->inFlight = true;
    p->reading = true;
    p->askedNs = nowNs;
    ++p->presents;
    return true;
}

#else  // built without the X11 libraries: the presenter is never there

struct X11Present {};

X11Present* connectPresent() { return nullptr; }
bool presentAttach(X11Present*, SDL_Window*, std::string& why) {
    why = "built without the X11 libraries";
    return false;
}
void closePresent(X11Present* p) { delete p; }
bool presentBroken(const X11Present*) { return true; }
void presentTakeEvents(X11Present*, std::int64_t) {}
bool presentBusy(const X11Present*) { return false; }
void presentWait(X11Present*, std::int64_t) {}
SDL_Surface* presentCanvas(X11Present*, int, int) { return nullptr; }
bool presentShow(X11Present*, const SDL_Rect*, int, std::int64_t) { return false; }

#endif

}  // namespace zeb
