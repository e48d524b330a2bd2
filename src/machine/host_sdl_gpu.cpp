// The window drawn through an accelerated renderer that waits for the
// display's refresh, so each change of the picture reaches the screen whole,
// at the next refresh, without tearing. The picture is still blown up on the
// CPU exactly as for the window surface (host_sdl_video.cpp), into a canvas
// in memory the size of the renderer's output in real pixels; only the
// changed patches of the canvas go up to a texture, which is then copied to
// the window one to one. Nothing is scaled on the graphics card, so both
// ways show the very same pixels.
#include <SDL.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/host_sdl_parts.h"

namespace zeb {

struct SdlGpu {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Surface* canvas = nullptr;  // ARGB8888, the renderer's output size
};

struct GpuQuestion {
    pid_t child = -1;
    int answer = -1;  // the read end of the pipe the child answers on
};

namespace {

constexpr unsigned glRendererName = 0x1F01;  // GL_RENDERER
// A driver that has not answered by then is taken for one that will not.
constexpr std::int64_t answerTimeoutNs = 5000000000LL;
using GlGetString = const unsigned char* (*)(unsigned);

// OpenGL done on the CPU: Mesa's rasterisers and the systems' fallbacks.
// Presenting through them costs far more than the window surface does.
constexpr const char* softwareGl[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer",
                                      "GDI Generic"};

// Whether the renderer draws on a graphics card, with the reason in `why`.
// The OpenGL renderers ask the driver by name; their context is current
// right after SDL_CreateRenderer.
bool drawsOnGpu(SDL_Renderer* r, std::string& why) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) {
        why = "no renderer information";
        return false;
    }
    why = info.name;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        why += ", software";
        return false;
    }
    if (std::strncmp(info.name, "opengl", 6) != 0) return true;
    const auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = nullptr;
    if (getString != nullptr && SDL_GL_GetCurrentContext() != nullptr)
        name = getString(glRendererName);
    if (name == nullptr) {
        why += ", unknown OpenGL driver";
        return false;
    }
    why += std::string(": ") + reinterpret_cast<const char*>(name);
    for (const char* soft : softwareGl) {
        if (std::strstr(reinterpret_cast<const char*>(name), soft) != nullptr) {
            why += ", software";
            return false;
        }
    }
    return true;
}

// The host sets SDL's vsync hint off for its own window texture (the
// surface path must never wait); the renderer here is meant to wait.
SDL_Renderer* createVsyncRenderer(SDL_Window* window, Uint32 flags) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    return r;
}

// Tries the renderer on a hidden window of its own, in the child that askGpu
// starts.
bool gpuAvailable(std::string& why) {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) {
        why = "no window to try a renderer on";
        return false;
    }
    bool yes = false;
    if (SDL_Renderer* r = createVsyncRenderer(probe, SDL_RENDERER_ACCELERATED); r != nullptr) {
        yes = drawsOnGpu(r, why);
        SDL_DestroyRenderer(r);
    } else {
        why = "no accelerated renderer";
    }
    SDL_DestroyWindow(probe);
    return yes;
}

void dropTexture(SdlGpu* g) {
    if (g->texture != nullptr) SDL_DestroyTexture(g->texture);
    g->texture = nullptr;
}

}  // namespace

void tellPresenter(const char* presenter, const std::string& why) {
    if (std::getenv("ZEB_DEBUG_PRESENTER") == nullptr) return;
    std::fprintf(stderr, "zeb: presenter: %s (%s)\n", presenter, why.c_str());
}

GpuQuestion* askGpu() {
    int ends[2];
    if (pipe(ends) != 0) return nullptr;
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return nullptr;
    }
    if (child == 0) {
        // Its own display connection; _exit leaves the parent's files,
        // buffers and exit handlers alone.
        close(ends[0]);
        std::string why = "no display to ask";
        bool yes = false;
        if (SDL_Init(SDL_INIT_VIDEO) == 0) yes = gpuAvailable(why);
        const std::string answer = (yes ? "1" : "0") + why;
        const ssize_t written = write(ends[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(ends[1]);
    return new GpuQuestion{child, ends[0]};
}

void dropGpuQuestion(GpuQuestion* q) {
    if (q == nullptr) return;
    close(q->answer);
    // Not reaped yet, so the id is still the child's even when it is done.
    kill(q->child, SIGKILL);
    while (waitpid(q->child, nullptr, 0) < 0 && errno == EINTR) {
    }
    delete q;
}

bool gpuAnswer(GpuQuestion* q, std::string& why) {
    if (q == nullptr) {
        why = "no child process to try a renderer in";
        return false;
    }
    std::string answer;
    const std::int64_t giveUpNs = hostNowNs() + answerTimeoutNs;
    for (;;) {
        const std::int64_t leftNs = giveUpNs - hostNowNs();
        if (leftNs <= 0) break;
        pollfd ready{q->answer, POLLIN, 0};
        const int n = poll(&ready, 1, static_cast<int>(leftNs / 1000000) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buffer[256];
        const ssize_t got = read(q->answer, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the child is done
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    dropGpuQuestion(q);
    if (answer.empty()) {
        why = "no answer from the renderer tried in a child process";
        return false;
    }
    why = answer.substr(1);
    return answer[0] == '1';
}

SdlGpu* openGpu(SDL_Window* window, HostOptions::Vsync choice, GpuQuestion* question) {
    std::string why;
    if (choice == HostOptions::Vsync::off) {
        dropGpuQuestion(question);
        tellPresenter("window surface", "--vsync off");
        return nullptr;
    }
    if (choice == HostOptions::Vsync::automatic && !gpuAnswer(question, why)) {
        tellPresenter("window surface", why);
        return nullptr;
    }
    dropGpuQuestion(question);  // --vsync on asks no question
    SDL_Renderer* r = createVsyncRenderer(window, SDL_RENDERER_ACCELERATED);
    // --vsync on takes any renderer at all, SDL's software one included.
    if (r == nullptr && choice == HostOptions::Vsync::on) r = createVsyncRenderer(window, 0);
    if (r == nullptr) {
        tellPresenter("window surface", std::string("no renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RenderSetVSync(r, 1);
    drawsOnGpu(r, why);
    tellPresenter("vsync renderer", why);
    SdlGpu* g = new SdlGpu;
    g->renderer = r;
    return g;
}

void closeGpu(SdlGpu* g) {
    if (g == nullptr) return;
    dropTexture(g);
    if (g->canvas != nullptr) SDL_FreeSurface(g->canvas);
    if (g->renderer != nullptr) SDL_DestroyRenderer(g->renderer);
    delete g;
}

SDL_Surface* gpuCanvas(SdlGpu* g) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(g->renderer, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    if (g->canvas != nullptr && (g->canvas->w != width || g->canvas->h != height)) {
        SDL_FreeSurface(g->canvas);
        g->canvas = nullptr;
        dropTexture(g);
    }
    if (g->canvas == nullptr) {
        g->canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (g->canvas == nullptr) return nullptr;
    }
    if (g->texture == nullptr) {
        g->texture = SDL_CreateTexture(g->renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
        if (g->texture == nullptr) return nullptr;
        // Copied one to one and opaque: no blending, no filtering.
        SDL_SetTextureBlendMode(g->texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(g->texture, SDL_ScaleModeNearest);
    }
    return g->canvas;
}

bool gpuShow(SdlGpu* g, const SDL_Rect* rects, int count) {
    if (g->canvas == nullptr || g->texture == nullptr) return false;
    const auto* pixels = static_cast<const std::uint8_t*>(g->canvas->pixels);
    const int pitch = g->canvas->pitch;
    if (count < 0) {
        if (SDL_UpdateTexture(g->texture, nullptr, pixels, pitch) != 0) return false;
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        const std::uint8_t* from =
            pixels + static_cast<std::ptrdiff_t>(r.y) * pitch + static_cast<std::ptrdiff_t>(r.x) * 4;
        if (SDL_UpdateTexture(g->texture, &r, from, pitch) != 0) return false;
    }
    // The back buffer holds nothing certain after a present: copy it all.
    if (SDL_RenderCopy(g->renderer, g->texture, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(g->renderer);
    return true;
}

void gpuDeviceLost(SdlGpu* g) { dropTexture(g); }

}  // namespace zeb
