// What the page asks the game's own readers before it acts, so that the
// page and the desktop program judge a file alike: is a picked file a
// script, and which key bindings does a text of zeb.conf lines hold. The
// page writes the text into the buffer, then asks; a check touches nothing
// of the run that is going on.
#include <string>
#include <vector>

#include "machine/input.h"
#include "machine/machine.h"
#include "machine/script_names.h"
#include "program/settings_file.h"

namespace {

using namespace zeb;

std::string text;    // the page's text to check
std::string answer;  // the last answer, read by the page
double scriptEndCounts = 0;

}  // namespace

// Kept in the program and exported for the page: what EMSCRIPTEN_KEEPALIVE
// stands for, written out, as only the browser host includes Emscripten.
#define ZEB_FOR_THE_PAGE __attribute__((used))

extern "C" {

// Room for a text of `length` bytes, which the page writes there.
ZEB_FOR_THE_PAGE char* zeb_text_buffer(int length) {
    text.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    return text.data();
}

// The text as an input script: "" when the script parser takes it, else
// its problem as the parser words it ("LINE: what is wrong"; the page puts
// the file's name in front, as the desktop program does).
ZEB_FOR_THE_PAGE const char* zeb_check_script() {
    Script script;
    answer.clear();
    scriptEndCounts = 0;
    if (!parseScript(text, script, answer)) return answer.c_str();
    // The time of its last event, stop lines included: how long it plays.
    if (!script.events.empty())
        scriptEndCounts = static_cast<double>(script.events.back().timeUs) / usPerCount;
    answer.clear();
    return answer.c_str();
}

// How long the last script checked plays, in counts (its last event's time).
ZEB_FOR_THE_PAGE double zeb_checked_script_end() { return scriptEndCounts; }

// The key bindings of a text of zeb.conf lines, by zeb.conf's rules, one
// line of the answer for each setting line: "LINE\tNAME\tPCKEY" for a
// binding, "LINE\t\tWHAT IS WRONG" for a line that is none. Whether NAME is
// a key of the keyboard is the page's to say: it names the keys.
ZEB_FOR_THE_PAGE const char* zeb_read_key_bindings() {
    std::vector<SettingProblem> problems;
    const std::vector<SettingLine> lines = readSettingLines(text, problems);
    answer.clear();
    for (const SettingProblem& p : problems)
        answer += std::to_string(p.line) + "\t\t" + p.what + "\n";
    for (const SettingLine& l : lines) {
        answer += std::to_string(l.line) + "\t";
        char bytes[2];
        int length = 0;
        if (l.name.compare(0, 4, "key ") != 0) {
            answer += "\tonly key bindings here (key NAME = PCKEY), not '" + l.name + "'\n";
        } else if (!keyFromName(l.value, bytes, length)) {
            answer += "\t'" + l.value + "' is not a PC key (Up, Space, Enter, A, ...)\n";
        } else {
            answer += l.name.substr(4) + "\t" + l.value + "\n";
        }
    }
    return answer.c_str();
}

}  // extern "C"
