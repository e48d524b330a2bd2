// --vsync on: the window drawn through an SDL renderer that waits for the
// display's refresh, so each change of the picture reaches the screen whole,
// at the next refresh, without tearing. The picture is blown up on the CPU
// exactly as for the window surface, into a canvas in memory the size of
// the renderer's output in real pixels; only the changed rectangles of the
// canvas go up to a texture, which is then copied to the window one to one.
// Nothing is scaled on the graphics card, so both presenters show the very
// same pixels. It loads a graphics driver (OpenGL, or whatever SDL finds):
// worth it where the desktop tears, costly where that driver draws in
// software.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/sdl/parts.h"

namespace zeb {

namespace {

struct VsyncPresenter final : Presenter {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* memory = nullptr;  // ARGB8888, the renderer's output size

    ~VsyncPresenter() override {
        SDL_DelEventWatch(watchDevice, this);
        dropTexture();
        if (memory != nullptr) SDL_FreeSurface(memory);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    }

    void dropTexture() {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = nullptr;
    }

    // The graphics device was reset: the texture went with it and is made
    // anew with the next canvas (the video draws that one whole).
    static int watchDevice(void* self, SDL_Event* e) {
        if (e->type == SDL_RENDER_DEVICE_RESET) static_cast<VsyncPresenter*>(self)->dropTexture();
        return 0;
    }

    SDL_Surface* canvas() override {
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
            return nullptr;
        if (memory != nullptr && (memory->w != width || memory->h != height)) {
            SDL_FreeSurface(memory);
            memory = nullptr;
            dropTexture();
        }
        if (memory == nullptr) {
            memory = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (memory == nullptr) return nullptr;
        }
        if (texture == nullptr) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
            if (texture == nullptr) return nullptr;
            // Copied one to one and opaque: no blending, no filtering.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        }
        return memory;
    }

    bool show(const SDL_Rect* rects, int count) override {
        if (memory == nullptr || texture == nullptr) return false;
        const auto* pixels = static_cast<const std::uint8_t*>(memory->pixels);
        const int pitch = memory->pitch;
        if (count < 0 && SDL_UpdateTexture(texture, nullptr, pixels, pitch) != 0) return false;
        for (int i = 0; i < count; ++i) {
            const SDL_Rect& r = rects[i];
            const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(r.y) * pitch +
                                       static_cast<std::ptrdiff_t>(r.x) * 4;
            if (SDL_UpdateTexture(texture, &r, from, pitch) != 0) return false;
        }
        // The back buffer holds nothing certain after a present: copy it all.
        if (SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) return false;
        SDL_RenderPresent(renderer);
        return true;
    }
};

// The host keeps SDL's vsync hint off for everything else (a window
// surface that SDL keeps in a texture must never wait); this one is meant to.
SDL_Renderer* createVsyncRenderer(SDL_Window* window, Uint32 flags) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    return r;
}

}  // namespace

std::uint32_t vsyncWindowFlags() {
    // The renderer SDL takes first, or the one named by SDL_RENDER_DRIVER.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        if (asked != nullptr && SDL_strcasecmp(asked, info.name) != 0) continue;
        if (SDL_strncmp(info.name, "opengl", 6) == 0) return SDL_WINDOW_OPENGL;
        if (SDL_strcmp(info.name, "metal") == 0) return SDL_WINDOW_METAL;
        return 0;
    }
    return 0;
}

Presenter* openVsyncPresenter(SDL_Window* window, std::string& why) {
    // A graphics card's renderer first; else any, SDL's software one included.
    SDL_Renderer* r = createVsyncRenderer(window, SDL_RENDERER_ACCELERATED);
    if (r == nullptr) r = createVsyncRenderer(window, 0);
    if (r == nullptr) {
        why = std::string("no renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetVSync(r, 1);
    auto* p = new VsyncPresenter;
    p->renderer = r;
    p->name = "vsync renderer";
    SDL_AddEventWatch(VsyncPresenter::watchDevice, p);
    if (p->canvas() == nullptr) {
        why = std::string("no canvas for the renderer: ") + SDL_GetError();
        delete p;
        return nullptr;
    }
    SDL_RendererInfo info;
    why = "unknown renderer";
    if (SDL_GetRendererInfo(r, &info) == 0) {
        why = info.name;
        if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) why += ", software";
    }
    return p;
}

}  // namespace zeb
