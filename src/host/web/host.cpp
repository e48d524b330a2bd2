// The browser host. The game keeps its one thread, the page's: a wait whose
// deadline lies ahead gives the page back to the browser (the whole call
// stack is put aside and brought back, Emscripten's ASYNCIFY) until the
// real time the deadline stands for, or until a key comes. So the game clock
// is paced exactly as in the SDL host: by sleeping to a deadline, the
// picture and the sound following the clock, never the other way.
//
// The page's JavaScript (src/web/) does what only a page can: the canvas,
// the Web Audio graph, fetching files and the page's controls.
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "host/web/parts.h"
#include "machine/machine.h"

namespace zeb::webhost {

WebHost host;

std::int64_t nowNs() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

void sleepUntil(std::int64_t wakeNs) { zeb_wait_until(static_cast<double>(wakeNs) / 1e6); }

// Hands the page what changed since it was last shown (all of it when
// `always`, or when the canvas or the picture's shape changed): the picture
// blown up to the canvas exactly as the desktop's window blows it up, in
// RGBA, with the rectangle to copy.
void present(WebHost& h, const Surface& s, bool always) {
    if (h.canvasWidth <= 0 || h.canvasHeight <= 0) return;  // the page has not laid out yet
    const bool cursor = cursorLit(s, nowNs());
    if (!always && !h.redraw && h.shownAny && s.version == h.shownVersion &&
        cursor == h.shownCursor)
        return;
    h.shownVersion = s.version;
    h.shownCursor = cursor;
    renderPicture(s, cursor, h.picture);
    const Picture& p = h.picture;
    Picture& shown = h.shown;
    if (h.columns.source != p.width || h.columns.window != h.canvasWidth ||
        h.rows.source != p.height || h.rows.window != h.canvasHeight) {
        layoutAxis(h.columns, p.width, h.canvasWidth);
        layoutAxis(h.rows, p.height, h.canvasHeight);
        h.redraw = true;
    }
    const bool whole = always || h.redraw || !h.shownAny || p.width != shown.width ||
                       p.height != shown.height || p.colours != shown.colours;
    int count = 1;
    if (whole) h.patches[0] = {0, 0, p.width - 1, p.height - 1};
    else count = findChangedPatches(p, shown, 0, p.height - 1, h.patches.data(), maxPatches);
    if (count == 0) return;
    h.redraw = false;
    h.shownAny = true;
    shown.width = p.width;
    shown.height = p.height;
    shown.colours = p.colours;
    std::memcpy(shown.pixels.data(), p.pixels.data(),
                static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    std::array<std::uint32_t, 4> rgba{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t c = p.colours[i];
        // RGBA bytes in memory order, opaque.
        rgba[i] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | 0xFF000000u;
    }
    const int pitch = h.canvasWidth * 4;
    for (int i = 0; i < count; ++i) {
        const Patch& patch = h.patches[static_cast<std::size_t>(i)];
        int x0 = 0;
        int x1 = 0;
        int y0 = 0;
        int y1 = 0;
        if (!windowSpan(h.columns, patch.left, patch.right, x0, x1) ||
            !windowSpan(h.rows, patch.top, patch.bottom, y0, y1))
            continue;
        drawScaled(p.pixels.data(), p.width, rgba, h.columns, h.rows, x0, x1, y0, y1,
                   h.canvas.data() + static_cast<std::size_t>(y0) * pitch + x0 * 4, pitch);
        zeb_show_picture(h.canvas.data(), h.canvasWidth, h.canvasHeight, x0, y0, x1 - x0 + 1,
                         y1 - y0 + 1);
    }
}

namespace {

// Ctrl+NumLock, Pause or the page hidden: the whole program stops here, the
// clock with it, until the next key press, which the game never sees.
void holdForPause(WebHost& h, Machine& m) {
    h.pauseWanted = false;
    h.paused = true;
    h.pauseEnded = false;
    const std::int64_t startNs = nowNs();
    if (h.speaker != nullptr) waveHold(h.speaker, startNs);
    zeb_page_paused(1);
    // A pad's buttons answer the page's menu and end the pause: with one
    // there it is looked at as often as while the game waits for a key.
    while (!h.pauseEnded && !h.leaveWanted) {
        sleepUntil(nowNs() + (h.padSeen ? idlePadRunAheadNs : longestSleepNs));
        samplePad(h, m);
    }
    zeb_page_paused(0);
    if (h.leaveWanted) endRun(m, 0);
    h.paused = false;
    const std::int64_t pausedNs = nowNs() - startNs;
    addPause(h.time, pausedNs);
    if (h.speaker != nullptr) waveResume(h.speaker, pausedNs);
    present(h, m.screen, false);
}

void pump(WebHost& h, Machine& m) {
    h.lastPumpNs = nowNs();
    samplePad(h, m);
    if (h.leaveWanted) endRun(m, 0);
    if (h.pauseWanted) holdForPause(h, m);
}

// ---- the backend ----

bool webHasColour(Machine& m) { return !m.mono; }

// The page's program hears of each screen the game goes to, once, at the
// first wait on it. The game names its screens by constant strings, so the
// same pointer is the same screen; two copies of one name are one screen.
void tellScreen(WebHost& h, Machine& m) {
    if (m.view.screen == nullptr) return;
    const char* screen = *m.view.screen;
    if (screen == h.toldProgramScreen) return;
    const bool same =
        h.toldProgramScreen != nullptr && std::strcmp(screen, h.toldProgramScreen) == 0;
    h.toldProgramScreen = screen;
    if (!same && h.options.screenChanged != nullptr) h.options.screenChanged(m, screen);
}

void webAdvance(Machine& m, std::int64_t toUs) {
    WebHost& h = host;
    tellScreen(h, m);
    std::int64_t now = nowNs();
    if (h.options.headless) {
        if (now - h.lastYieldNs >= headlessYieldNs) {
            h.lastYieldNs = now;
            sleepUntil(now);
        }
        return;
    }
    tellView(h, m);
    if (now - h.lastPumpNs >= pumpIntervalNs || h.pauseWanted || h.leaveWanted) {
        pump(h, m);
        now = nowNs();
    }
    catchUpAfterStall(h.time, toUs, now);
    const bool idle = toUs - m.clockUs <= usPerCount && m.screen.version == h.shownVersion;
    std::int64_t lead = runAheadNs;
    if (idle) lead = h.padSeen ? idlePadRunAheadNs : idleRunAheadNs;
    if (realFor(h.time, toUs) - now <= lead) return;
    present(h, m.screen, false);
    for (;;) {
        now = nowNs();
        const std::int64_t target = realFor(h.time, toUs);
        if (now >= target) break;
        std::int64_t wake = target;
        if (now + longestSleepNs < wake) wake = now + longestSleepNs;
        sleepUntil(wake);
        pump(h, m);  // may pause, shifting the mapping
        present(h, m.screen, false);
    }
}

void webNote(Machine& m, int frequency, std::int64_t startUs, std::int64_t endUs) {
    WebHost& h = host;
    (void)m;
    if (h.speaker == nullptr) return;
    waveNote(h.speaker, frequency, realFor(h.time, startUs), realFor(h.time, endUs));
    zeb_speaker_wanted();
}

void webSilence(Machine& m, std::int64_t atUs) {
    WebHost& h = host;
    (void)m;
    if (h.speaker == nullptr) return;
    waveSilence(h.speaker, realFor(h.time, atUs));
}

const Backend webBackend = {webHasColour, webAdvance, webNote, webSilence};

}  // namespace

}  // namespace zeb::webhost

namespace zeb {

using namespace webhost;

void openWebHost(Machine& m, const WebHostOptions& options) {
    WebHost& h = host;
    h.options = options;
    setSpeed(h.time, options.speedPercent);
    h.machine = &m;
    m.backend = &webBackend;
    m.host = &h;
    m.noDisplay = false;
    const std::int64_t now = nowNs();
    rebase(h.time, m.clockUs, now);
    h.lastPumpNs = now - pumpIntervalNs;
    h.lastYieldNs = now;
    if (options.headless) return;
    listenToDevices();
}

void webShowPicture(Machine& m) { present(host, m.screen, true); }

}  // namespace zeb

extern "C" {

// The page has laid the canvas out at width x height pixels of the screen
// (a new window size, fullscreen): the picture is drawn anew to that size.
EMSCRIPTEN_KEEPALIVE void zeb_canvas_size(int width, int height) {
    using namespace zeb;
    using namespace zeb::webhost;
    WebHost& h = host;
    if (width == h.canvasWidth && height == h.canvasHeight) return;
    h.canvasWidth = width;
    h.canvasHeight = height;
    h.canvas.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    h.redraw = true;
    if (h.machine != nullptr && (!h.options.headless || h.shownAny))
        present(h, h.machine->screen, true);
}

// The page's audio, once it has been allowed to start (on the first key).

EMSCRIPTEN_KEEPALIVE void zeb_speaker_open(int sampleRate, double latencyMs) {
    using namespace zeb;
    using namespace zeb::webhost;
    if (host.speaker != nullptr || host.options.headless) return;
    host.speaker = openSpeakerWave(sampleRate, host.options.volume,
                                   static_cast<std::int64_t>(latencyMs * 1e6));
}

// The next `count` samples, asked for at performance.now() nowMs; the
// samples lie in the returned buffer.
EMSCRIPTEN_KEEPALIVE float* zeb_speaker_render(int count, double nowMs) {
    using namespace zeb;
    using namespace zeb::webhost;
    if (host.speaker == nullptr) return nullptr;
    if (count > speakerBufferSamples) count = speakerBufferSamples;
    waveRender(host.speaker, host.speakerBuffer.data(), count,
               static_cast<std::int64_t>(nowMs * 1e6));
    return host.speakerBuffer.data();
}

// Nothing sounds and nothing waits to: the page's audio may rest.
EMSCRIPTEN_KEEPALIVE int zeb_speaker_quiet() {
    using namespace zeb;
    using namespace zeb::webhost;
    return host.speaker == nullptr || waveQuiet(host.speaker) ? 1 : 0;
}

// The game clock in counts, for the page's replay clock.
EMSCRIPTEN_KEEPALIVE double zeb_game_clock() {
    using namespace zeb;
    const Machine* m = webhost::host.machine;
    return m != nullptr ? static_cast<double>(m->clockUs) / usPerCount : 0.0;
}

}  // extern "C"
