// The player's devices through SDL: typed characters become code page 437
// bytes, the keys without a character become NUL plus their PC scan code, and
// a gamepad or joystick becomes the analogue stick of the PC, read on its
// 0-255 scale (device_input.cpp, shared with the browser).
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/device_input.h"
#include "host/player_help.h"
#include "host/sdl/parts.h"
#include "machine/diagnostics.h"
#include "machine/input.h"
#include "machine/machine.h"

namespace zeb {

namespace {

constexpr int padButtonCount = static_cast<int>(PadButton::other) + 1;

// Scan codes of the keys that have no character, as the PC's BIOS gives them.
int extendedCode(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_UP: return 72;
        case SDLK_DOWN: return 80;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_HOME: return 71;
        case SDLK_END: return 79;
        case SDLK_PAGEUP: return 73;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return 59 + (sym - SDLK_F1);
    return 0;
}

// The keypad with NumLock off is the cursor block of the PC.
int keypadCode(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_KP_7: return 71;
        case SDL_SCANCODE_KP_8: return 72;
        case SDL_SCANCODE_KP_9: return 73;
        case SDL_SCANCODE_KP_4: return 75;
        case SDL_SCANCODE_KP_6: return 77;
        case SDL_SCANCODE_KP_1: return 79;
        case SDL_SCANCODE_KP_2: return 80;
        case SDL_SCANCODE_KP_3: return 81;
        case SDL_SCANCODE_KP_0: return 82;
        case SDL_SCANCODE_KP_PERIOD: return 83;
        default: return 0;
    }
}

bool isModifier(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE: return true;
        default: return false;
    }
}

// A stick axis (-32768 to 32767) on the PC's scale.
int axisReading(int raw) { return stickReading(raw / 32767.0); }

// Past half its travel a stick counts as the D-pad pressed that way, for
// the host's pickers and menu.
constexpr int stickPressAxis = 16384;
// A direction held goes on pressing after this long, this often.
constexpr std::int64_t repeatAfterNs = 400000000;
constexpr std::int64_t repeatEveryNs = 150000000;

}  // namespace

struct SdlInput {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // a stick that is not a known game controller
    SDL_JoystickID id = -1;
    int devicesSeen = 0;
    // The player's key bindings: a key of the keyboard, the PC key it types.
    struct Bound {
        SDL_Keycode key;
        char pcKey[2];
        int pcLength;
    };
    std::vector<Bound> bound;  // SDL_NumJoysticks() when a stick was last looked for
    bool swallowText = false;

    // The pad's buttons as last read, when each went down and last
    // repeated, and the presses not yet taken by the host.
    bool down[padButtonCount] = {};
    std::int64_t downSinceNs[padButtonCount] = {};
    std::int64_t repeatedNs[padButtonCount] = {};
    std::vector<PadButton> presses;
    // A press of A was the host's: the game sees the button up until A is
    // let go.
    bool buttonTaken = false;
};

namespace {

void openDevice(SdlInput* in, int index) {
    if (in->controller != nullptr || in->joystick != nullptr) return;
    if (SDL_IsGameController(index)) {
        in->controller = SDL_GameControllerOpen(index);
        if (in->controller != nullptr) {
            in->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(in->controller));
        }
        return;
    }
    in->joystick = SDL_JoystickOpen(index);
    if (in->joystick != nullptr) in->id = SDL_JoystickInstanceID(in->joystick);
}

void closeDevice(SdlInput* in) {
    if (in->controller != nullptr) SDL_GameControllerClose(in->controller);
    if (in->joystick != nullptr) SDL_JoystickClose(in->joystick);
    in->controller = nullptr;
    in->joystick = nullptr;
    in->id = -1;
}

void openFirstDevice(SdlInput* in) {
    in->devicesSeen = SDL_NumJoysticks();
    for (int i = 0; i < in->devicesSeen && in->id < 0; ++i) openDevice(in, i);
}

bool deviceAttached(const SdlInput* in) {
    if (in->controller != nullptr) return SDL_GameControllerGetAttached(in->controller) == SDL_TRUE;
    return in->joystick != nullptr && SDL_JoystickGetAttached(in->joystick) == SDL_TRUE;
}

// Sticks plugged in or pulled out, as SDL saw them at its last look. A
// stick that is gone keeps its last position, as an axis that cannot be
// measured does; its button is let go, and the next stick there is taken.
void followDevices(SdlInput* in, Machine& m) {
    if (in->id >= 0 && !deviceAttached(in)) {
        closeDevice(in);
        m.input.liveButton = false;
        in->devicesSeen = -1;
    }
    if (in->id < 0 && SDL_NumJoysticks() != in->devicesSeen) openFirstDevice(in);
}

void push(Machine& m, int code) {
    const char c = static_cast<char>(code);
    pushKey(m.input, &c, 1);
}

void pushExtended(Machine& m, int scanCode) {
    const char bytes[2] = {0, static_cast<char>(scanCode)};
    pushKey(m.input, bytes, 2);
}

void pressKey(Machine& m, const SDL_Keysym& k) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & KMOD_ALT) != 0;
    switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: push(m, 13); return;
        case SDLK_BACKSPACE: push(m, 8); return;
        case SDLK_ESCAPE: push(m, 27); return;
        case SDLK_TAB:
            // Shift+Tab is the back-tab key of the PC, NUL and 15.
            if ((k.mod & KMOD_SHIFT) != 0) pushExtended(m, 15);
            else push(m, 9);
            return;
        default: break;
    }
    if (const int code = extendedCode(k.sym); code != 0) {
        pushExtended(m, code);
        return;
    }
    if ((k.mod & KMOD_NUM) == 0) {
        if (const int code = keypadCode(k.scancode); code != 0) {
            pushExtended(m, code);
            return;
        }
    }
    // Ctrl with a letter types its control code, as on the PC; the window
    // system gives no text for it.
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z) push(m, k.sym - SDLK_a + 1);
}

}  // namespace

// SDL knows many pads already; the community's list of mappings knows more
// (and newer ones). Read in layers, each over the one before, so that the
// nearer file wins for a pad both name: the system's copy of the community
// list, then gamecontrollerdb.txt beside the program, then in the current
// directory, then the file named by $SDL_GAMECONTROLLERCONFIG_FILE. Any of
// them may be missing.
void inputLoadMappings() {
    constexpr const char* fileName = "gamecontrollerdb.txt";
    SDL_GameControllerAddMappingsFromFile("/usr/share/sdl-gamecontrollerdb/gamecontrollerdb.txt");
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        const std::string beside = std::string(base) + fileName;
        SDL_free(base);
        SDL_GameControllerAddMappingsFromFile(beside.c_str());
    }
    SDL_GameControllerAddMappingsFromFile(fileName);
    const char* named = SDL_getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    if (named != nullptr && *named != '\0') SDL_GameControllerAddMappingsFromFile(named);
}

SdlInput* openInput() {
    SdlInput* in = new SdlInput;
    SDL_StartTextInput();
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        // With joystick events on, SDL's wait for events polls every
        // millisecond while a stick is plugged in. The stick is read as it
        // stands instead, and plugging is followed by looking (followDevices).
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
        openFirstDevice(in);
    }
    return in;
}

void closeInput(SdlInput* in) {
    if (in == nullptr) return;
    closeDevice(in);
    delete in;
}

void inputBindKeys(SdlInput* in, const std::vector<HostOptions::KeyBinding>& keys,
                   std::vector<SkippedSetting>& skipped) {
    for (const HostOptions::KeyBinding& b : keys) {
        const SDL_Keycode key = SDL_GetKeyFromName(b.hostKey.c_str());
        if (key == SDLK_UNKNOWN) {
            const std::string what = "no key is called '" + b.hostKey + "'";
            tellPlayer("%s: %s", b.where.c_str(), what.c_str());
            skipped.push_back({b.line, what});
            continue;
        }
        // A later binding of the same key wins, as a later line of a file does.
        std::erase_if(in->bound, [key](const SdlInput::Bound& old) { return old.key == key; });
        in->bound.push_back({key, {b.pcKey[0], b.pcKey[1]}, b.pcLength});
    }
}

void inputHandleEvent(SdlInput* in, Machine& m, const SDL_Event& e) {
    // Under --script all keys and stick readings come from the script.
    const bool fromDevices = !m.input.scripted;
    switch (e.type) {
        case SDL_TEXTINPUT:
            if (!in->swallowText && fromDevices) typeText(m.input, e.text.text);
            return;
        case SDL_KEYDOWN:
            in->swallowText = false;
            for (const SdlInput::Bound& b : in->bound) {
                if (b.key != e.key.keysym.sym) continue;
                // The bound PC key alone: the character the key would type goes.
                if (fromDevices) pushKey(m.input, b.pcKey, b.pcLength);
                in->swallowText = true;
                return;
            }
            if (fromDevices) pressKey(m, e.key.keysym);
            return;
        default: return;
    }
}

bool inputStickOpen(const SdlInput* in) { return in->id >= 0; }

namespace {

// Which of the pad's buttons are down now, the stick past half its travel
// counting as the D-pad. A plain joystick's first four buttons are A, B, X
// and Y; it has no Start or Back.
void readPadButtons(const SdlInput* in, int x, int y, bool down[padButtonCount]) {
    auto set = [&](PadButton b, bool on) { down[static_cast<int>(b)] |= on; };
    set(PadButton::left, x <= -stickPressAxis);
    set(PadButton::right, x >= stickPressAxis);
    set(PadButton::up, y <= -stickPressAxis);
    set(PadButton::down, y >= stickPressAxis);
    if (in->controller != nullptr) {
        struct Named {
            SDL_GameControllerButton sdl;
            PadButton pad;
        };
        static const Named named[] = {
            {SDL_CONTROLLER_BUTTON_A, PadButton::a},
            {SDL_CONTROLLER_BUTTON_B, PadButton::b},
            {SDL_CONTROLLER_BUTTON_X, PadButton::x},
            {SDL_CONTROLLER_BUTTON_Y, PadButton::y},
            {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
            {SDL_CONTROLLER_BUTTON_START, PadButton::start},
            {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::other},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::other},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::other},
            {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::other},
        };
        for (const Named& n : named)
            set(n.pad, SDL_GameControllerGetButton(in->controller, n.sdl) != 0);
        return;
    }
    if (in->joystick != nullptr) {
        const int buttons = SDL_JoystickNumButtons(in->joystick);
        const PadButton faces[] = {PadButton::a, PadButton::b, PadButton::x, PadButton::y};
        for (int i = 0; i < buttons; ++i)
            set(i < 4 ? faces[i] : PadButton::other, SDL_JoystickGetButton(in->joystick, i) != 0);
    }
}

// Presses are the buttons that went down since the last look; a direction
// held goes on pressing, as a key held does.
void notePresses(SdlInput* in, const bool down[padButtonCount]) {
    const std::int64_t now = hostNowNs();
    for (int i = 0; i < padButtonCount; ++i) {
        const auto b = static_cast<PadButton>(i);
        const bool direction = b == PadButton::up || b == PadButton::down || b == PadButton::left ||
                               b == PadButton::right;
        if (down[i] && !in->down[i]) {
            in->presses.push_back(b);
            in->downSinceNs[i] = now;
            in->repeatedNs[i] = now;
        } else if (down[i] && direction && now - in->downSinceNs[i] >= repeatAfterNs &&
                   now - in->repeatedNs[i] >= repeatEveryNs) {
            in->presses.push_back(b);
            in->repeatedNs[i] = now;
        }
        in->down[i] = down[i];
    }
}

}  // namespace

void inputSampleStick(SdlInput* in, Machine& m) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        // With its events ignored, SDL's pump no longer reads the sticks
        // (nor looks for new ones): that is done here, when they are read.
        SDL_JoystickUpdate();
        followDevices(in, m);
    }
    bool down[padButtonCount] = {};
    bool button = false;
    if (in->controller != nullptr) {
        SDL_GameController* c = in->controller;
        const int stickX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        const int stickY = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        int x = stickX;
        int y = stickY;
        // The D-pad pushes the stick all the way.
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = -32768;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 32767;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) y = -32768;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 32767;
        m.input.liveX = axisReading(x);
        m.input.liveY = axisReading(y);
        button = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
        readPadButtons(in, stickX, stickY, down);
    } else if (in->joystick != nullptr) {
        SDL_Joystick* j = in->joystick;
        const int axes = SDL_JoystickNumAxes(j);
        const int x = axes > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
        const int y = axes > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
        if (axes > 0) m.input.liveX = axisReading(x);
        if (axes > 1) m.input.liveY = axisReading(y);
        button = SDL_JoystickNumButtons(j) > 0 && SDL_JoystickGetButton(j, 0) != 0;
        readPadButtons(in, x, y, down);
    } else {
        button = m.input.liveButton;  // none plugged in: as followDevices left it
    }
    notePresses(in, down);
    if (!button) in->buttonTaken = false;
    m.input.liveButton = button && !in->buttonTaken;
}

std::vector<PadButton> inputTakePadPresses(SdlInput* in) {
    // Copied out, so the list keeps its room: nothing is allocated while
    // nothing is pressed.
    std::vector<PadButton> presses(in->presses);
    in->presses.clear();
    return presses;
}

void inputTakeButton(SdlInput* in, Machine& m) {
    in->buttonTaken = true;
    m.input.liveButton = false;
}

void inputSwallowTextOfLastKey(SdlInput* in) { in->swallowText = true; }

bool isPauseKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN || e.key.repeat != 0) return false;
    const SDL_Keysym& k = e.key.keysym;
    return k.sym == SDLK_PAUSE || (k.sym == SDLK_NUMLOCKCLEAR && (k.mod & KMOD_CTRL) != 0);
}

bool isFullscreenKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keysym& k = e.key.keysym;
    if (k.sym == SDLK_F11) return true;
    return (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0;
}

bool isModifierKey(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && isModifier(e.key.keysym.sym);
}

bool isMenuKey(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F1;
}

bool isEscapeKey(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_ESCAPE;
}

bool isScreenshotKey(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12;
}

bool endsPause(const SDL_Event& e) {
    // A click into the window counts as a key: after the focus went away,
    // the player comes back by clicking.
    if (e.type == SDL_MOUSEBUTTONDOWN) return true;
    return e.type == SDL_KEYDOWN && e.key.repeat == 0 && !isModifier(e.key.keysym.sym);
}

}  // namespace zeb
