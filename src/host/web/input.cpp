// The player's devices in the page: the keyboard as the PC's (its keys and
// their scan codes), the pause keys, the page hidden, and the first gamepad
// as the PC's analogue stick.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string_view>

#include "host/device_input.h"
#include "host/web/parts.h"
#include "machine/machine.h"
#include "machine/script_names.h"

namespace zeb::webhost {

namespace {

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

// The first pad the page shows, as it stands now; false when there is none.
bool firstPad(EmscriptenGamepadEvent& pad) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS &&
            pad.connected != 0)
            return true;
    }
    return false;
}

// The standard layout's D-pad buttons.
constexpr int padUp = 12;
constexpr int padDown = 13;
constexpr int padLeft = 14;
constexpr int padRight = 15;

void tellPad(WebHost& h, bool present, int buttons) {
    const int p = present ? 1 : 0;
    if (p == h.toldPadPresent && buttons == h.toldPadButtons) return;
    h.toldPadPresent = p;
    h.toldPadButtons = buttons;
    zeb_page_pad(p, buttons);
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

}  // namespace

// The first pad of the page as the PC's stick: left stick or D-pad, first
// button. A pad that is gone keeps its last position, as an axis that cannot
// be measured does; its button is let go. While a finger holds the page's
// touch stick, that is the stick; either button holds the stick's button.
void samplePad(WebHost& h, Machine& m) {
    EmscriptenGamepadEvent pad;
    if (firstPad(pad)) {
        double x = pad.numAxes > 0 ? pad.axis[0] : 0.0;
        double y = pad.numAxes > 1 ? pad.axis[1] : 0.0;
        int buttons = 0;
        for (int b = 0; b < pad.numButtons && b < 31; ++b) {
            if (pad.digitalButton[b] != 0) buttons |= 1 << b;
        }
        // The page's pickers step with the stick as with the D-pad.
        if (y < -0.5) buttons |= 1 << padUp;
        if (y > 0.5) buttons |= 1 << padDown;
        if (x < -0.5) buttons |= 1 << padLeft;
        if (x > 0.5) buttons |= 1 << padRight;
        // The standard layout's D-pad (buttons 12-15) pushes the stick all the way.
        if (pad.numButtons > 15) {
            if (pad.digitalButton[padLeft] != 0) x = -1.0;
            if (pad.digitalButton[padRight] != 0) x = 1.0;
            if (pad.digitalButton[padUp] != 0) y = -1.0;
            if (pad.digitalButton[padDown] != 0) y = 1.0;
        }
        if (!h.touchStickHeld) {
            m.input.liveX = stickReading(x);
            m.input.liveY = stickReading(y);
        }
        h.padButton = pad.numButtons > 0 && pad.digitalButton[0] != 0;
        m.input.liveButton = h.padButton || h.touchButton;
        h.padSeen = true;
        tellPad(h, true, buttons);
        return;
    }
    if (h.padSeen) {
        h.padButton = false;
        m.input.liveButton = h.touchButton;
    }
    h.padSeen = false;
    tellPad(h, false, 0);
}

void tellView(WebHost& h, const Machine& m) {
    if (m.view.screen == nullptr || m.view.controlMode == nullptr) return;
    const char* screen = *m.view.screen;
    // controlMode 1 is the keyboard; every other value is the joystick.
    const int keyboard = *m.view.controlMode == 1.0f ? 1 : 0;
    if (screen == h.toldScreen && keyboard == h.toldKeyboard) return;
    h.toldScreen = screen;
    h.toldKeyboard = keyboard;
    zeb_page_view(screen, keyboard);
}

void listenToDevices() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

}  // namespace zeb::webhost

namespace zeb {

bool webPadPlugged() {
    EmscriptenGamepadEvent pad;
    return webhost::firstPad(pad);
}

}  // namespace zeb

// What the page's own controls send (src/web/controls.js): keys and text
// into the keyboard queue as typed ones go, the touch stick and its button
// as the pad's. None of it reaches a game that plays a script.
namespace {

using namespace zeb;
using namespace zeb::webhost;

// The text of the page's last word (a key's script name or typed text).
char pageText[64];

// The live run that takes the page's input, or nullptr.
Machine* playerMachine() {
    WebHost& h = host;
    if (h.machine == nullptr || h.options.headless || h.machine->input.scripted) return nullptr;
    return h.machine;
}

// A key of the page while the game is paused ends the pause, as a typed
// one does, and is not delivered.
bool endsPause() {
    WebHost& h = host;
    if (!h.paused || h.pauseEnded) return false;
    h.pauseEnded = true;
    zeb_wake();
    return true;
}

}  // namespace

extern "C" {

// Where the page writes the text of its next word, NUL-terminated.
EMSCRIPTEN_KEEPALIVE char* zeb_page_text() { return pageText; }

// The key the page's text names, as scripts name keys ("P", "Enter", "Left").
EMSCRIPTEN_KEEPALIVE void zeb_page_key() {
    Machine* m = playerMachine();
    if (m == nullptr || endsPause()) return;
    char bytes[2];
    int length = 0;
    if (!keyFromName(pageText, bytes, length)) return;
    pushKey(m->input, bytes, length);
    zeb_wake();
}

// The page's text typed, character by character (the name field).
EMSCRIPTEN_KEEPALIVE void zeb_page_type() {
    Machine* m = playerMachine();
    if (m == nullptr || endsPause()) return;
    typeText(m->input, pageText);
    zeb_wake();
}

// The touch stick at x, y (-1 left or up to 1 right or down), held by a
// finger or let go (then centred; the pad's stick counts again).
EMSCRIPTEN_KEEPALIVE void zeb_page_stick(double x, double y, int held) {
    Machine* m = playerMachine();
    if (m == nullptr) return;
    host.touchStickHeld = held != 0;
    m->input.liveX = stickReading(x);
    m->input.liveY = stickReading(y);
}

// The touch stick's button held or let go.
EMSCRIPTEN_KEEPALIVE void zeb_page_button(int down) {
    Machine* m = playerMachine();
    if (m == nullptr) return;
    host.touchButton = down != 0;
    m->input.liveButton = host.padButton || host.touchButton;
    zeb_wake();  // the menu plays at the button: it need not wait for its next look
}

// The page pauses the game (its menu is open) or lets it go on (a click
// or a tap, the menu's Resume).
EMSCRIPTEN_KEEPALIVE void zeb_page_pause() {
    WebHost& h = host;
    if (h.machine == nullptr || h.options.headless || h.paused) return;
    h.pauseWanted = true;
    zeb_wake();
}

EMSCRIPTEN_KEEPALIVE void zeb_page_go_on() {
    WebHost& h = host;
    if (!h.paused) return;
    h.pauseEnded = true;
    zeb_wake();
}

// The player leaves from the page's menu: the run ends as a closed window
// ends it, and the page shows its end.
EMSCRIPTEN_KEEPALIVE void zeb_page_leave() {
    WebHost& h = host;
    if (h.machine == nullptr || h.options.headless) return;
    h.leaveWanted = true;
    zeb_wake();
}

// ---- keys the page types, and the page's hold ----

// A PC key the page types for the player, by its script name ("Up",
// "Space", "P"): a key the player bound in the page's settings, or the keys
// that take a new game from an end page to the menu or the level prompt.
// It is a key of the keyboard: it ends a pause, and under a script the
// script's keys alone count. 0 when the name is no PC key.
EMSCRIPTEN_KEEPALIVE int zeb_press_key(const char* name) {
    char bytes[2];
    int length = 0;
    if (!keyFromName(name, bytes, length)) return 0;
    WebHost& h = host;
    if (h.machine == nullptr || h.options.headless) return 1;
    if (h.paused) {
        h.pauseEnded = true;
        zeb_wake();
    } else if (!h.machine->input.scripted) {
        pushKey(h.machine->input, bytes, length);
        zeb_wake();
    }
    return 1;
}

// The player is in one of the page's own panels (the settings, a question):
// the game is held as by the Pause key, until the next key. A replay is
// watched, not played, and goes on.
EMSCRIPTEN_KEEPALIVE void zeb_hold_game() {
    WebHost& h = host;
    if (h.machine == nullptr || h.options.headless || h.paused || h.machine->input.scripted) return;
    h.pauseWanted = true;
    zeb_wake();
}

}  // extern "C"
