// The default way to the screen: the window's own pixels, SDL's window
// surface, with just the changed rectangles sent to the window system. On
// X11 they go to the server through shared memory, and no graphics driver
// is loaded at all: the game starts sooner and takes tens of megabytes less
// than through a renderer. A picture goes the moment it is sent, so it may
// tear where the desktop does not composite (--vsync is for that).
#include <SDL.h>

#include <cstring>
#include <string>

#include "host/sdl/parts.h"

namespace zeb {

namespace {

struct SurfacePresenter final : Presenter {
    SDL_Window* window = nullptr;

    SDL_Surface* canvas() override { return SDL_GetWindowSurface(window); }

    bool show(const SDL_Rect* rects, int count) override {
        if (count < 0) return SDL_UpdateWindowSurface(window) == 0;
        if (count == 0) return true;
        return SDL_UpdateWindowSurfaceRects(window, rects, count) == 0;
    }
};

}  // namespace

Presenter* openSurfacePresenter(SDL_Window* window, std::string& why) {
    // SDL would otherwise keep the window's pixels in an OpenGL texture on
    // X11, loading the graphics driver and presenting the whole window every
    // time, which done in software costs milliseconds a picture. Only a
    // default: SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_GetWindowSurface(window) == nullptr) {
        why = std::string("no window surface: ") + SDL_GetError();
        return nullptr;
    }
    auto* p = new SurfacePresenter;
    p->window = window;
    p->name = "window surface";
    why = "the window's own pixels";
    return p;
}

}  // namespace zeb
