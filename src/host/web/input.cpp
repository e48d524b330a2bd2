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

void listenToDevices() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

}  // namespace zeb::webhost

// ---- keys the page types, and the page's hold ----

extern "C" {

// A PC key the page types for the player, by its script name ("Up",
// "Space", "P"): a key the player bound in the page's settings, or the keys
// that take a new game from an end page to the menu or the level prompt.
// It is a key of the keyboard: it ends a pause, and under a script the
// script's keys alone count. 0 when the name is no PC key.
EMSCRIPTEN_KEEPALIVE int zeb_press_key(const char* name) {
    using namespace zeb;
    using namespace zeb::webhost;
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
    using namespace zeb::webhost;
    WebHost& h = host;
    if (h.machine == nullptr || h.options.headless || h.paused || h.machine->input.scripted) return;
    h.pauseWanted = true;
    zeb_wake();
}

}  // extern "C"
