// libFuzzer target: any text as an input script. The parser either names
// the bad line (a number within the text) or gives events in time order
// that are all well formed; written back in the script format, as --record
// writes them (the frame period and the control first), they read back as
// the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/input.h"
#include "machine/script_names.h"

namespace {

using namespace zeb;

void require(bool ok) {
    if (!ok) std::abort();
}

bool sameEvent(const ScriptEvent& a, const ScriptEvent& b) {
    if (a.timeUs != b.timeUs || a.kind != b.kind) return false;
    if (a.kind == ScriptEventKind::key)
        return a.keyLength == b.keyLength && a.keyBytes[0] == b.keyBytes[0] &&
               a.keyBytes[1] == b.keyBytes[1];
    if (a.kind == ScriptEventKind::stick) return a.x == b.x && a.y == b.y;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (!parseScript(text, script, error)) {
        // "LINE: what is wrong", LINE a line of the text.
        const std::size_t colon = error.find(": ");
        require(colon != std::string::npos && colon > 0);
        const long line = std::strtol(error.c_str(), nullptr, 10);
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        require(line >= 1 && static_cast<std::size_t>(line) <= lines);
        return 0;
    }
    require(script.frameMs == 0 || (script.frameMs >= 1 && script.frameMs <= 1000));
    require(script.control == StartControl::unset || script.control == StartControl::keyboard ||
            script.control == StartControl::joystick);

    std::string written;
    if (script.frameMs != 0) written += "frame-ms " + std::to_string(script.frameMs) + "\n";
    if (script.control != StartControl::unset)
        written +=
            script.control == StartControl::keyboard ? "control keyboard\n" : "control joystick\n";
    std::int64_t previous = 0;
    for (const ScriptEvent& e : script.events) {
        require(e.timeUs >= previous);
        previous = e.timeUs;
        char field[32];
        formatCounts(e.timeUs, field, sizeof field);
        written += field;
        switch (e.kind) {
            case ScriptEventKind::key:
                require(e.keyLength == 1 || (e.keyLength == 2 && e.keyBytes[0] == 0));
                keyName(e.keyBytes, e.keyLength, field, sizeof field);
                written += std::string(" key ") + field;
                break;
            case ScriptEventKind::stick:
                require(e.x >= 0 && e.x <= 255 && e.y >= 0 && e.y <= 255);
                written += " stick " + std::to_string(e.x) + " " + std::to_string(e.y);
                break;
            case ScriptEventKind::buttonDown: written += " button down"; break;
            case ScriptEventKind::buttonUp: written += " button up"; break;
            case ScriptEventKind::stop: written += " stop"; break;
        }
        written += '\n';
    }

    Script back;
    require(parseScript(written, back, error));
    require(back.frameMs == script.frameMs);
    require(back.control == script.control);
    require(back.events.size() == script.events.size());
    for (std::size_t i = 0; i < script.events.size(); ++i)
        require(sameEvent(back.events[i], script.events[i]));
    return 0;
}
