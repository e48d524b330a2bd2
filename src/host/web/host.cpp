// The browser host. The game keeps its one thread, the page's: a wait whose
// deadline lies ahead gives the page back to the browser (the whole call
// stack is put aside and brought back, Emscripten's ASYNCIFY) until the
// real time the deadline stands for, or until a key comes. So the game clock
// is paced exactly as in the SDL host: by sleeping to a deadline, the
// picture and the sound following the clock, never the other way.
//
// The page's JavaScript (src/web/) does what only a page can: the canvas,
// the Web Audio graph, fetching files and the page's controls.
#include "host/web/host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/device_input.h"
#include "machine/machine.h"
#include "host/picture.h"
#include "host/picture_scale.h"
#include "host/real_time.h"
#include "machine/script_names.h"
#include "host/speaker_wave.h"

// The page's side (src/web/library_zeb.js).
extern "C" {
// Gives the page back to the browser until performance.now() reaches
// untilMs or zeb_wake is called, whichever comes first.
void zeb_wait_until(double untilMs);
// Ends a zeb_wait_until early, once the event being handled is over.
void zeb_wake();
// Copies the rectangle x, y, w, h of an RGBA picture of width x height (the
// canvas's own size) to the page's canvas.
void zeb_show_picture(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// A note was handed to the speaker: the page's audio wakes if it rests.
void zeb_speaker_wanted();
// The game is paused (1) until the next key, or goes on (0).
void zeb_page_paused(int paused);
// Shows the one line that says why nothing starts.
void zeb_page_problem(const char* line);
// Fetches the script the address names (or takes the one the player picked)
// into the file `into`; 0, or a problem line written to `problem`.
int zeb_load_script(const char* path, const char* into, char* problem, int capacity);
// The picture's shape, before anything is shown.
void zeb_page_setup(int aspectSquare, int headless);
// The run is over: its exit status, whether the stop time ended it, and the
// texts of the dumps, the sound log and the recording.
void zeb_run_ended(int status, int stopped, const char* state, int stateLength, const char* screen,
                   int screenLength, const char* sound, int soundLength, const char* record,
                   int recordLength);
}

namespace zeb {

namespace {

// A wait this short is not slept: the game may run this far ahead of real
// time, so the menu's 1-count idle yields are slept in batches, not one by
// one: each sleep gives the page back to the browser and takes it again,
// which costs a page far more than a desktop program. A wait that does
// sleep still ends at its exact time, and every wait of a frame (35
// counts) or of a beam's line (16) does.
constexpr std::int64_t runAheadNs = 12 * nsPerMs;
// A game that only waits for a key (1-count waits, the picture standing
// still) runs further ahead: a page that wakes a hundred times a second
// costs several per cent of a core doing nothing. A key ends the sleep at
// once; the next wait that sleeps ends at its exact time again. With a
// gamepad the stick and its button are read at least this often.
constexpr std::int64_t idleRunAheadNs = 200 * nsPerMs;
constexpr std::int64_t idlePadRunAheadNs = 16 * nsPerMs;
// Longest single sleep, so a paused page still looks at the gamepad. A
// little longer than the idle run-ahead, so that an idle wait is one sleep,
// not a long one and a short one.
constexpr std::int64_t longestSleepNs = idleRunAheadNs + 20 * nsPerMs;
// The gamepad is read at least this often while the game runs.
constexpr std::int64_t pumpIntervalNs = 8 * nsPerMs;
// Headless, the clock jumps; the page is still given back this often, so
// that it stays alive during a long replay.
constexpr std::int64_t headlessYieldNs = 50 * nsPerMs;
// Changed patches of the picture handed to the page at once; more are merged.
constexpr int maxPatches = 16;
// The most samples the page's audio asks for at once.
constexpr int speakerBufferSamples = 8192;

// A rectangle of game pixels, its edges included.
struct Patch {
    int left, top, right, bottom;
};

struct WebHost {
    WebHostOptions options;
    Machine* machine = nullptr;
    RealTimeMap time;
    std::int64_t lastPumpNs = 0;
    std::int64_t lastYieldNs = 0;

    // Ctrl+NumLock or Pause, or the page hidden: held until the next key.
    bool pauseWanted = false;
    bool paused = false;
    bool pauseEnded = false;

    // The first pad of the page, and whether one was there at the last look.
    bool padSeen = false;

    SpeakerWave* speaker = nullptr;  // once the page has sound (after the first key)
    std::array<float, speakerBufferSamples> speakerBuffer{};

    // The picture now, and what the canvas shows: the picture blown up to
    // the canvas's size in its pixels (RGBA), the size the page gives it.
    Picture picture;
    Picture shown;
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::vector<std::uint8_t> canvas;
    ScaleAxis columns;
    ScaleAxis rows;
    bool redraw = true;
    std::array<Patch, maxPatches> patches{};
    std::uint32_t shownVersion = 0;
    bool shownCursor = false;
    bool shownAny = false;
};

WebHost host;

std::int64_t nowNs() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

void sleepUntil(std::int64_t wakeNs) { zeb_wait_until(static_cast<double>(wakeNs) / 1e6); }

// ---- the picture ----

// Whether two rows of pictures differ. Eight pixels at a time: every frame
// the page shows looks at the whole picture, and the browser's memcmp goes
// byte by byte.
bool rowsDiffer(const std::uint8_t* a, const std::uint8_t* b, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t u = 0;
        std::uint64_t v = 0;
        std::memcpy(&u, a + x, sizeof u);
        std::memcpy(&v, b + x, sizeof v);
        if (u != v) return true;
    }
    for (; x < width; ++x)
        if (a[x] != b[x]) return true;
    return false;
}

// The patches of the picture that changed, in game pixels: each changed row
// with the columns that changed; a row just below the last patch joins it,
// and past the limit everything joins the last. None when nothing changed.
int changedPatches(const Picture& now, const Picture& was, std::array<Patch, maxPatches>& out) {
    int count = 0;
    for (int y = 0; y < now.height; ++y) {
        const std::uint8_t* a = now.row(y);
        const std::uint8_t* b = was.row(y);
        if (!rowsDiffer(a, b, now.width)) continue;
        int x0 = 0;
        while (a[x0] == b[x0]) ++x0;
        int x1 = now.width - 1;
        while (a[x1] == b[x1]) --x1;
        if (count > 0) {
            Patch& last = out[static_cast<std::size_t>(count - 1)];
            if (last.bottom + 1 == y || count == maxPatches) {
                last.left = std::min(last.left, x0);
                last.right = std::max(last.right, x1);
                last.bottom = y;
                continue;
            }
        }
        out[static_cast<std::size_t>(count++)] = {x0, y, x1, y};
    }
    return count;
}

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
    else count = changedPatches(p, shown, h.patches);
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

// ---- the player's devices ----

// The keys without a character, by the page's names for them and the names
// scripts give them (which carry the PC's scan codes). The keypad with
// NumLock off gives the same names in a browser.
struct NamedKey {
    const char* page;
    const char* pc;
};
constexpr NamedKey namedKeys[] = {
    {"ArrowUp", "Up"}, {"ArrowDown", "Down"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},
    {"Home", "Home"},  {"End", "End"},        {"PageUp", "PgUp"},    {"PageDown", "PgDn"},
    {"Insert", "Ins"}, {"Delete", "Del"},     {"Enter", "Enter"},    {"Backspace", "Backspace"},
    {"Escape", "Esc"}, {"F1", "F1"},          {"F2", "F2"},          {"F3", "F3"},
    {"F4", "F4"},      {"F5", "F5"},          {"F6", "F6"},          {"F7", "F7"},
    {"F8", "F8"},      {"F9", "F9"},          {"F10", "F10"},
};

bool isModifier(std::string_view key) {
    return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph" ||
           key == "Meta" || key == "OS" || key == "CapsLock" || key == "NumLock" ||
           key == "ScrollLock" || key == "Fn";
}

// One character (one code point of UTF-8): a typed character, not a name.
bool isCharacter(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return key.size() == length;
}

void pushNamed(Input* in, const char* name) {
    char bytes[2];
    int length = 0;
    if (in != nullptr && keyFromName(name, bytes, length)) pushKey(*in, bytes, length);
}

void pushCode(Input* in, int code) {
    const char c = static_cast<char>(code);
    if (in != nullptr) pushKey(*in, &c, 1);
}

// A key as the PC gives it to the game, pushed to `in` unless that is
// nullptr; false for a key the game never reads, which is left to the browser.
bool pressKey(Input* in, const EmscriptenKeyboardEvent& e) {
    const std::string_view key = e.key;
    const bool ctrl = e.ctrlKey != 0;
    const bool alt = e.altKey != 0;
    if (key == "Tab") {
        // Shift+Tab is the back-tab key of the PC, NUL and 15.
        pushNamed(in, e.shiftKey != 0 ? "ext:15" : "Tab");
        return true;
    }
    for (const NamedKey& k : namedKeys) {
        if (key == k.page) {
            pushNamed(in, k.pc);
            return true;
        }
    }
    // Ctrl with a letter types its control code, as on the PC; the browser's
    // own keys (Ctrl+R, Ctrl+W, ...) still work.
    if (ctrl && !alt) {
        if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') pushCode(in, key[0] - 'a' + 1);
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') pushCode(in, key[0] - 'A' + 1);
        return false;
    }
    if (e.metaKey != 0 || !isCharacter(key)) return false;
    // The character the keyboard's layout gives (AltGr included).
    if (in != nullptr) typeText(*in, e.key);
    return true;
}

bool isPauseKey(const EmscriptenKeyboardEvent& e) {
    const std::string_view key = e.key;
    return key == "Pause" || (key == "NumLock" && e.ctrlKey != 0);
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    WebHost& h = host;
    Machine& m = *h.machine;
    const std::string_view key = e->key;
    // F11 and Alt+Enter (fullscreen) are the page's own.
    if (key == "F11" || (key == "Enter" && e->altKey != 0)) return EM_FALSE;
    if (h.paused) {
        // The key that ends a pause is not delivered.
        if (e->repeat == 0 && !isModifier(key)) {
            h.pauseEnded = true;
            zeb_wake();
        }
        return isModifier(key) ? EM_FALSE : EM_TRUE;
    }
    if (isPauseKey(*e)) {
        if (e->repeat == 0) {
            h.pauseWanted = true;
            zeb_wake();
        }
        return EM_TRUE;
    }
    // Under a script all keys come from the script; the page still keeps
    // the game's keys from scrolling it.
    const bool taken = pressKey(m.input.scripted ? nullptr : &m.input, *e);
    if (taken && !m.input.scripted) zeb_wake();
    return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    WebHost& h = host;
    // A replay is watched, not played: it goes on in a hidden page.
    if (e->hidden != 0 && !h.machine->input.scripted && !h.paused) {
        h.pauseWanted = true;
        zeb_wake();
    }
    return EM_FALSE;
}

// The first pad of the page as the PC's stick: left stick or D-pad, first
// button. A pad that is gone keeps its last position, as an axis that cannot
// be measured does; its button is let go.
void samplePad(WebHost& h, Machine& m) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS) continue;
        if (pad.connected == 0) continue;
        double x = pad.numAxes > 0 ? pad.axis[0] : 0.0;
        double y = pad.numAxes > 1 ? pad.axis[1] : 0.0;
        // The standard layout's D-pad (buttons 12-15) pushes the stick all the way.
        if (pad.numButtons > 15) {
            if (pad.digitalButton[14] != 0) x = -1.0;
            if (pad.digitalButton[15] != 0) x = 1.0;
            if (pad.digitalButton[12] != 0) y = -1.0;
            if (pad.digitalButton[13] != 0) y = 1.0;
        }
        m.input.liveX = stickReading(x);
        m.input.liveY = stickReading(y);
        m.input.liveButton = pad.numButtons > 0 && pad.digitalButton[0] != 0;
        h.padSeen = true;
        return;
    }
    if (h.padSeen) m.input.liveButton = false;
    h.padSeen = false;
}

// Ctrl+NumLock, Pause or the page hidden: the whole program stops here, the
// clock with it, until the next key press, which the game never sees.
void holdForPause(WebHost& h, Machine& m) {
    h.pauseWanted = false;
    h.paused = true;
    h.pauseEnded = false;
    const std::int64_t startNs = nowNs();
    if (h.speaker != nullptr) waveHold(h.speaker, startNs);
    zeb_page_paused(1);
    while (!h.pauseEnded) sleepUntil(nowNs() + longestSleepNs);
    zeb_page_paused(0);
    h.paused = false;
    const std::int64_t pausedNs = nowNs() - startNs;
    addPause(h.time, pausedNs);
    if (h.speaker != nullptr) waveResume(h.speaker, pausedNs);
    present(h, m.screen, false);
}

void pump(WebHost& h, Machine& m) {
    h.lastPumpNs = nowNs();
    samplePad(h, m);
    if (h.pauseWanted) holdForPause(h, m);
}

// ---- the backend ----

bool webHasColour(Machine& m) { return !m.mono; }

void webAdvance(Machine& m, std::int64_t toUs) {
    WebHost& h = host;
    std::int64_t now = nowNs();
    if (h.options.headless) {
        if (now - h.lastYieldNs >= headlessYieldNs) {
            h.lastYieldNs = now;
            sleepUntil(now);
        }
        return;
    }
    if (now - h.lastPumpNs >= pumpIntervalNs || h.pauseWanted) {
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
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

void webShowPicture(Machine& m) { present(host, m.screen, true); }

void webPageProblem(const std::string& line) { zeb_page_problem(line.c_str()); }

bool webLoadScript(const std::string& path, const char* into, std::string& problem) {
    char line[512] = "";
    if (zeb_load_script(path.c_str(), into, line, sizeof line) == 0) return true;
    problem = line;
    return false;
}

void webPageSetup(bool aspectSquare, bool headless) {
    zeb_page_setup(aspectSquare ? 1 : 0, headless ? 1 : 0);
}

void webRunEnded(int status, bool stopped, const std::string& state, const std::string& screen,
                 const std::string& sound, const std::string& record) {
    zeb_run_ended(status, stopped ? 1 : 0, state.data(), static_cast<int>(state.size()),
                  screen.data(), static_cast<int>(screen.size()), sound.data(),
                  static_cast<int>(sound.size()), record.data(), static_cast<int>(record.size()));
}

}  // namespace zeb

extern "C" {

// The page has laid the canvas out at width x height pixels of the screen
// (a new window size, fullscreen): the picture is drawn anew to that size.
EMSCRIPTEN_KEEPALIVE void zeb_canvas_size(int width, int height) {
    using namespace zeb;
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
    if (host.speaker != nullptr || host.options.headless) return;
    host.speaker = openSpeakerWave(sampleRate, host.options.volume,
                                   static_cast<std::int64_t>(latencyMs * 1e6));
}

// The next `count` samples, asked for at performance.now() nowMs; the
// samples lie in the returned buffer.
EMSCRIPTEN_KEEPALIVE float* zeb_speaker_render(int count, double nowMs) {
    using namespace zeb;
    if (host.speaker == nullptr) return nullptr;
    if (count > speakerBufferSamples) count = speakerBufferSamples;
    waveRender(host.speaker, host.speakerBuffer.data(), count,
               static_cast<std::int64_t>(nowMs * 1e6));
    return host.speakerBuffer.data();
}

// Nothing sounds and nothing waits to: the page's audio may rest.
EMSCRIPTEN_KEEPALIVE int zeb_speaker_quiet() {
    using namespace zeb;
    return host.speaker == nullptr || waveQuiet(host.speaker) ? 1 : 0;
}

}  // extern "C"
