// Keyboard and joystick as the game polls them, fed by the host's devices or
// by an input script, and written back out in the script format by --record.
#include <cstdio>
#include <string_view>

#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "machine/script_names.h"

namespace zeb {

namespace {

// Each recorded line is the game clock written by formatCounts, then the event words, which is the
// shape parseScript reads back as an absolute time followed by an event.
void recordLine(Machine& m, const char* event) {
    char clock[32];
    formatCounts(m.clockUs, clock, sizeof clock);
    std::fprintf(m.input.record, "%s %s\n", clock, event);
    // Flushed line by line: a recording is most wanted when a run goes wrong.
    std::fflush(m.input.record);
}

// Moves the scripted stick and button to where the script has them now.
void applyScriptDevices(Machine& m) {
    Input& in = m.input;
    const auto& events = in.script.events;
    // Stick and button events due by now are applied in file order, so when several are due the
    // last one wins. Key and stop events are passed over here because keys have their own cursor,
    // nextKeyEvent.
    while (in.nextStickEvent < events.size() && events[in.nextStickEvent].timeUs <= m.clockUs) {
        const ScriptEvent& e = events[in.nextStickEvent++];
        if (e.kind == ScriptEventKind::stick) {
            in.scriptX = e.x;
            in.scriptY = e.y;
        } else if (e.kind == ScriptEventKind::buttonDown) {
            in.scriptButton = true;
        } else if (e.kind == ScriptEventKind::buttonUp) {
            in.scriptButton = false;
        }
    }
}

// Once every key is delivered and the last event's time has come, the
// script has nothing more to give; the run may end there (see Machine).
void noteIfSpent(Machine& m) {
    Input& in = m.input;
    const auto& events = in.script.events;
    // An empty script counts as spent at once. Otherwise the script is spent only when no key is
    // left and the clock has reached the last event of any kind.
    if (in.nextKeyEvent >= events.size() && (events.empty() || events.back().timeUs <= m.clockUs))
        in.scriptSpent = true;
}

// The next script key that is due, or nullptr.
const ScriptEvent* dueScriptKey(Machine& m) {
    Input& in = m.input;
    const auto& events = in.script.events;
    // Stick, button and stop events are skipped. The cursor only moves forward, so each key event
    // is delivered at most once.
    while (in.nextKeyEvent < events.size() && events[in.nextKeyEvent].kind != ScriptEventKind::key)
        ++in.nextKeyEvent;
    if (in.nextKeyEvent >= events.size()) {
        // This runs only once no key is left to deliver, which is the first half of the spent
        // test.
        noteIfSpent(m);
        return nullptr;
    }
    const ScriptEvent& e = events[in.nextKeyEvent];
    // A due key is returned without being consumed, so keyWaiting can peek and readKey does the
    // advancing.
    return e.timeUs <= m.clockUs ? &e : nullptr;
}

}  // namespace

void pushKey(Input& in, const char* bytes, int length) {
    // A key is dropped when the ring is full or its length is not 1 or 2, so count stays within
    // 0..keyQueueCapacity.
    if (in.count >= keyQueueCapacity || length < 1 || length > 2) return;
    // The tail slot wraps around the ring. For example, with first 60 and count 10 the new key
    // goes to slot (60+10)%64 = 6.
    KeyPress& k = in.queue[(in.first + in.count) % keyQueueCapacity];
    k.bytes[0] = bytes[0];
    // For a one-byte key the second byte is zeroed.
    k.bytes[1] = length == 2 ? bytes[1] : 0;
    k.length = length;
    ++in.count;
}

std::string readKey(Machine& m) {
    Input& in = m.input;
    char bytes[2] = {0, 0};
    int length = 0;
    // A scripted run reads keys only from the script, and whatever sits in the host queue is
    // ignored.
    if (in.scripted) {
        const ScriptEvent* e = dueScriptKey(m);
        if (e == nullptr) return std::string();
        bytes[0] = e->keyBytes[0];
        bytes[1] = e->keyBytes[1];
        length = e->keyLength;
        ++in.nextKeyEvent;
    } else {
        if (in.count == 0) return std::string();
        const KeyPress& k = in.queue[in.first];
        bytes[0] = k.bytes[0];
        bytes[1] = k.bytes[1];
        length = k.length;
        // The head advances with wraparound, which pops the oldest key.
        in.first = (in.first + 1) % keyQueueCapacity;
        --in.count;
    }
    if (in.record != nullptr) {
        // The prefix "key " is 4 characters, so keyName writes the key's name right after it into
        // the remaining 28 bytes.
        char line[32] = "key ";
        keyName(bytes, length, line + 4, sizeof line - 4);
        recordLine(m, line);
    }
    // When no key is available the function returned an empty string earlier, so the result here
    // is always 1 or 2 bytes.
    return std::string(bytes, static_cast<std::size_t>(length));
}

bool keyWaiting(Machine& m) {
    // This only peeks, so a key it reports is still there for the next readKey.
    if (m.input.scripted) return dueScriptKey(m) != nullptr;
    return m.input.count > 0;
}

int stickX(Machine& m) {
    Input& in = m.input;
    int x, y;
    if (in.scripted) {
        // The scripted stick is brought up to the current clock before it is read.
        applyScriptDevices(m);
        // The return value is discarded. The call is made so that a script with nothing left gets
        // marked spent even in a loop that only polls the stick.
        dueScriptKey(m);  // notes a script that has given everything
        x = in.scriptX;
        y = in.scriptY;
    } else {
        x = in.liveX;
        y = in.liveY;
    }
    // stickY returns sample[1] from the most recent stickX call, so a caller must call stickX
    // first for a fresh Y. The stick B entries are not written here.
    in.sample[0] = x;
    in.sample[1] = y;
    // Only changes are recorded. recordedX and recordedY start at 0, the same as scriptX and
    // scriptY, so a stick resting at 0 0 writes nothing, and a replay starts there anyway.
    if (in.record != nullptr && (x != in.recordedX || y != in.recordedY)) {
        char line[32];
        std::snprintf(line, sizeof line, "stick %d %d", x, y);
        recordLine(m, line);
        in.recordedX = x;
        in.recordedY = y;
    }
    return x;
}

int stickY(Machine& m) { return m.input.sample[1]; }

int stickButton(Machine& m) {
    Input& in = m.input;
    // Reading the button before enableStickButton is treated as an internal error.
    if (!in.buttonEnabled) internalError("stickButton() before enableStickButton()");
    bool held;
    if (in.scripted) {
        applyScriptDevices(m);
        dueScriptKey(m);
        held = in.scriptButton;
    } else {
        held = in.liveButton;
    }
    if (in.record != nullptr && held != in.recordedButton) {
        recordLine(m, held ? "button down" : "button up");
        in.recordedButton = held;
    }
    // The result is -1 while the button is held and 0 otherwise.
    return held ? -1 : 0;
}

void enableStickButton(Machine& m) { m.input.buttonEnabled = true; }

// ---------------------------------------------------------------------------
// Input scripts

namespace {

// A newline is not counted as blank because parseScript has already split the text into lines.
// Counting '\r' as blank lets CRLF files parse.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into at most 8 words.
int splitWords(std::string_view line, std::string_view words[8]) {
    int n = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at >= line.size()) break;
        std::size_t end = at;
        while (end < line.size() && !isBlank(line[end])) ++end;
        // This returns 9 as soon as a ninth word appears, without storing it, so words[] never
        // overflows and the caller rejects the line.
        if (n == 8) return 9;
        words[n++] = line.substr(at, end - at);
        at = end;
    }
    return n;
}

bool parseWhole(std::string_view text, int low, int high, int& value) {
    // Capping the text at 7 digits keeps the value under 10,000,000, so the int cannot overflow. A
    // sign is never accepted, while leading zeros are, so "0255" gives 255.
    if (text.empty() || text.size() > 7) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// This always returns false, so a caller can write return fail(...).
bool fail(std::string& error, int line, const std::string& what) {
    error = std::to_string(line) + ": " + what;
    return false;
}

std::string quoted(std::string_view word) {
    std::string out(1, '"');
    out.append(word);
    out += '"';
    return out;
}

}  // namespace

bool parseScript(const std::string& text, Script& script, std::string& error) {
    // Parsing starts from an empty Script so nothing from an earlier script carries over.
    script = Script();
    std::int64_t previousUs = 0;
    bool anyEvent = false;
    int lineNumber = 0;
    std::size_t at = 0;
    // The <= makes the last line get read even without a final newline. For the text "a\n", the
    // line "a" is read, then an empty line at position 2, and then at becomes 3 and the loop ends.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        ++lineNumber;

        std::string_view words[8];
        const int n = splitWords(line, words);
        // The comment check runs before the word-count check, so a comment line of any length is
        // accepted.
        if (n == 0 || words[0][0] == '#') continue;
        if (n > 8) return fail(error, lineNumber, "too many words");

        if (words[0] == "frame-ms") {
            // Header lines must come before any event. A repeated header is accepted, and its last
            // value wins.
            if (anyEvent) return fail(error, lineNumber, "frame-ms after the first event");
            int ms = 0;
            if (n != 2 || !parseWhole(words[1], 1, 1000, ms))
                return fail(error, lineNumber, "frame-ms needs a whole number from 1 to 1000");
            script.frameMs = ms;
            continue;
        }
        if (words[0] == "control") {
            if (anyEvent) return fail(error, lineNumber, "control after the first event");
            if (n == 2 && words[1] == "keyboard") script.control = StartControl::keyboard;
            else if (n == 2 && words[1] == "joystick") script.control = StartControl::joystick;
            else return fail(error, lineNumber, "control needs keyboard or joystick");
            continue;
        }

        ScriptEvent e;
        // A "+N" time counts from the previous event, or from 0 for the first event. For example,
        // "+5" after an event at 10 lands at 15.
        const bool relative = words[0][0] == '+';
        std::int64_t us = 0;
        if (!parseCounts(relative ? words[0].substr(1) : words[0], us))
            return fail(
                error, lineNumber,
                "bad time " + quoted(words[0]) + " (counts with at most three decimals, or +N)");
        e.timeUs = relative ? previousUs + us : us;
        // Else a recording of the replay would write a time no script reads.
        if (e.timeUs > latestCountsUs)
            return fail(
                error, lineNumber,
                "time " + quoted(words[0]) + " goes past the latest time a script can name");
        // Event times must never decrease. Equal times are allowed, and such events keep their
        // file order.
        if (e.timeUs < previousUs)
            return fail(error, lineNumber,
                        "time " + quoted(words[0]) + " is before the line above");
        if (n < 2) return fail(error, lineNumber, "an event is missing after the time");

        const std::string_view event = words[1];
        if (event == "key") {
            if (n != 3) return fail(error, lineNumber, "key needs one key name");
            if (!keyFromName(words[2], e.keyBytes, e.keyLength))
                return fail(error, lineNumber, "unknown key " + quoted(words[2]));
            e.kind = ScriptEventKind::key;
        } else if (event == "stick") {
            // A stick line needs exactly two values, each a whole number from 0 to 255.
            if (n != 4 || !parseWhole(words[2], 0, 255, e.x) || !parseWhole(words[3], 0, 255, e.y))
                return fail(error, lineNumber, "stick needs X and Y from 0 to 255");
            e.kind = ScriptEventKind::stick;
        } else if (event == "button") {
            if (n == 3 && words[2] == "down") e.kind = ScriptEventKind::buttonDown;
            else if (n == 3 && words[2] == "up") e.kind = ScriptEventKind::buttonUp;
            else return fail(error, lineNumber, "button needs down or up");
        } else if (event == "stop") {
            if (n != 2) return fail(error, lineNumber, "stop takes no arguments");
            e.kind = ScriptEventKind::stop;
        } else {
            return fail(error, lineNumber, "unknown event " + quoted(event));
        }
        script.events.push_back(e);
        // previousUs changes only when an event is added, so header and comment lines never shift
        // relative times.
        previousUs = e.timeUs;
        anyEvent = true;
    }
    return true;
}

}  // namespace zeb
