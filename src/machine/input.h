// Keyboard and joystick as the game reads them. Keys are strings: "" for
// none, one character, or NUL plus the PC scan code for an extended key.
// Input comes from the host's devices or from an input script, and can be
// recorded in the script format.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zeb {

struct Machine;

enum class ScriptEventKind { key, stick, buttonDown, buttonUp, stop };

struct ScriptEvent {
    std::int64_t timeUs = 0;
    ScriptEventKind kind = ScriptEventKind::key;
    char keyBytes[2] = {0, 0};  // the key string
    int keyLength = 0;          // 1 or 2
    int x = 0, y = 0;           // stick
};

// The control a run starts under, as the game's controlMode right after its
// start-up: as a script's `control` line names it, or as the player asks for
// it. automatic: the keyboard unless a joystick or gamepad is plugged in at
// the start; unset: none named.
enum class StartControl { unset, joystick, keyboard, automatic };

struct Script {
    std::vector<ScriptEvent> events;
    int frameMs = 0;  // 0: not set by the script
    StartControl control = StartControl::unset;  // joystick or keyboard when the script names it
};

// Parses an input script; on a bad line fills error with "LINE: what is
// wrong" (the caller puts the file name in front) and returns false.
bool parseScript(const std::string& text, Script& script, std::string& error);

constexpr int keyQueueCapacity = 64;

struct KeyPress {
    char bytes[2] = {0, 0};
    int length = 0;
};

struct Input {
    // Keys typed on the host's keyboard, in order (a ring).
    KeyPress queue[keyQueueCapacity];
    int first = 0;
    int count = 0;

    // The last stick sample: stick A x, y, stick B x, y; 0-255.
    int sample[4] = {0, 0, 0, 0};
    bool buttonEnabled = false;

    // What the host's devices show right now (filled by the host).
    int liveX = 0, liveY = 0;
    bool liveButton = false;
    // The game plays under joystick control, as it starts (the menu's C
    // switch). Only for the host: with no stick to offer it tells the player.
    bool stickControl = true;

    // Input script in place of the devices.
    bool scripted = false;
    Script script;
    std::size_t nextKeyEvent = 0;    // next script key not yet delivered
    std::size_t nextStickEvent = 0;  // next script stick/button event not yet applied
    int scriptX = 0, scriptY = 0;
    bool scriptButton = false;
    // The game asked the script for input after it had given everything:
    // every key delivered and the time of its last event come.
    bool scriptSpent = false;

    // --record
    std::FILE* record = nullptr;
    int recordedX = 0, recordedY = 0;
    bool recordedButton = false;
};

// Host side: a key pressed on the device keyboard (dropped when the queue is full).
void pushKey(Input& in, const char* bytes, int length);

std::string readKey(Machine& m);
bool keyWaiting(Machine& m);  // a key is available now (readKey would return it)
int stickX(Machine& m);       // takes a new sample
int stickY(Machine& m);       // from the latest sample
int stickButton(Machine& m);  // -1 while button 1 is held
void enableStickButton(Machine& m);

}  // namespace zeb
