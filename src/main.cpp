// The zeb command line: reads the options, prepares the machine (window or
// headless, input script, recording, logs, stop time) and runs the game from
// its start-up until a screen ends the run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "machine/host_sdl.h"
#include "machine/machine.h"
#include "machine/screen_dump.h"
#include "machine/script_names.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/state_dump.h"

namespace {

using namespace zeb;

constexpr const char* programVersion = "1.0.0";

enum class Opt {
    fullscreen, scale, aspect, speed, volume, frameMs, headless, mono, script, record, stopAt,
    dumpScreen, dumpState, soundLog, help, version
};

struct OptionSpec {
    Opt id;
    const char* name;
    const char* argument;  // nullptr: the option takes none
    const char* help;
};

// The one list of options: the parser, --help and the manual page come from it.
constexpr OptionSpec optionTable[] = {
    {Opt::fullscreen, "--fullscreen", nullptr,
     "start in fullscreen (F11 and Alt+Enter toggle it at any time)"},
    {Opt::scale, "--scale", "N",
     "window of N x 320 by N x 240 pixels (4:3) or N x 320 by N x 200 (--aspect square); "
     "default: the largest N that fits the desktop, at most 4"},
    {Opt::aspect, "--aspect", "4:3|square",
     "show the 320x200 picture stretched to 4:3 as a PC monitor of its era did (default), "
     "or with square pixels"},
    {Opt::speed, "--speed", "PERCENT",
     "real-time pace of the game clock; 100 (default) = one count per millisecond; 10 to 1000"},
    {Opt::volume, "--volume", "PERCENT", "loudness of the speaker, 0 to 100 (default 100)"},
    {Opt::frameMs, "--frame-ms", "N",
     "the frame period in counts (whole number, 1 to 1000); default 35"},
    {Opt::headless, "--headless", nullptr,
     "no window, no audio device: the game clock is virtual and jumps over every wait; "
     "the virtual display counts as a colour graphics display"},
    {Opt::mono, "--mono", nullptr,
     "behave as on a machine without a colour graphics display (for trying the refusal)"},
    {Opt::script, "--script", "FILE",
     "take all keyboard and joystick input from FILE instead of the devices"},
    {Opt::record, "--record", "FILE",
     "write all the input this run consumed, in the script format"},
    {Opt::stopAt, "--stop-at", "T", "end the run when the game clock reaches T counts"},
    {Opt::dumpScreen, "--dump-screen", "FILE", "when the run ends, write the screen"},
    {Opt::dumpState, "--dump-state", "FILE", "when the run ends, write the game state"},
    {Opt::soundLog, "--sound-log", "FILE",
     "write every note handed to the tone generator, as it happens"},
    {Opt::help, "--help", nullptr, "print this help and exit"},
    {Opt::version, "--version", nullptr, "print the version and exit"},
};

struct Options {
    bool headless = false;
    bool mono = false;
    HostOptions host;
    int frameMs = 0;  // 0: not given
    std::int64_t stopAtUs = -1;
    const char* script = nullptr;
    const char* record = nullptr;
    const char* dumpScreen = nullptr;
    const char* dumpState = nullptr;
    const char* soundLog = nullptr;
};

// The game state and the machine are big; they live for the whole run.
GameState game;
Machine machine;

struct RunFiles {
    std::FILE* dumpScreen = nullptr;
    std::FILE* dumpState = nullptr;
    const char* dumpScreenName = nullptr;
    const char* dumpStateName = nullptr;
    bool windowOpen = false;
    bool ending = false;
};
RunFiles files;

void printHelp() {
    std::printf("Usage: zeb [OPTION]...\n"
                "Zeb, the Brumbel of a space station whose robots have gone berserk: a platform\n"
                "game of the early PC. With no option it opens a window and plays in real time.\n\n");
    // The help texts are wrapped into a column beside the option names.
    constexpr int helpColumn = 25;
    constexpr int width = 79;
    for (const OptionSpec& o : optionTable) {
        std::string head = o.name;
        if (o.argument != nullptr) head += std::string(" ") + o.argument;
        std::printf("  %-22s", head.c_str());
        int column = helpColumn - 1;
        std::string_view rest = o.help;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            const std::string_view word = rest.substr(0, space);
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
            if (column + 1 + static_cast<int>(word.size()) > width) {
                std::printf("\n%*s", helpColumn - 1, "");
                column = helpColumn - 1;
            }
            std::printf(" %.*s", static_cast<int>(word.size()), word.data());
            column += 1 + static_cast<int>(word.size());
        }
        std::printf("\n");
    }
    std::printf("\nExit status: 0 when the game ends normally, 1 for the refusal without colour\n"
                "graphics or a failed file operation, 2 for a bad command line or script.\n");
}

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "zeb: %s (try zeb --help)\n", message.c_str());
    std::exit(2);
}

int wholeValue(const OptionSpec& o, std::string_view v, int low, int high) {
    int value = 0;
    bool ok = !v.empty() && v.size() <= 7;
    for (char c : v) {
        if (c < '0' || c > '9') ok = false;
        else value = value * 10 + (c - '0');
    }
    if (!ok || value < low || value > high)
        usageError("bad value '" + std::string(v) + "' for " + o.name + " (a whole number from " +
                   std::to_string(low) + " to " + std::to_string(high) + ")");
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        if (arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& o : optionTable)
            if (arg == o.name) spec = &o;
        if (spec == nullptr) usageError("unknown option '" + std::string(argv[i]) + "'");
        if (spec->argument == nullptr && hasValue)
            usageError(std::string("option ") + spec->name + " takes no value");
        if (spec->argument != nullptr && !hasValue) {
            if (i + 1 >= argc)
                usageError(std::string("option ") + spec->name + " needs a value " + spec->argument);
            value = argv[++i];
        }
        // The text of the value stays alive in argv for the whole run.
        const char* path = value.data();
        switch (spec->id) {
        case Opt::fullscreen: opt.host.fullscreen = true; break;
        case Opt::scale: opt.host.scale = wholeValue(*spec, value, 1, 16); break;
        case Opt::aspect:
            if (value == "4:3") opt.host.aspectSquare = false;
            else if (value == "square") opt.host.aspectSquare = true;
            else usageError("bad value '" + std::string(value) + "' for --aspect (4:3 or square)");
            break;
        case Opt::speed: opt.host.speedPercent = wholeValue(*spec, value, 10, 1000); break;
        case Opt::volume: opt.host.volume = wholeValue(*spec, value, 0, 100); break;
        case Opt::frameMs: opt.frameMs = wholeValue(*spec, value, 1, 1000); break;
        case Opt::headless: opt.headless = true; break;
        case Opt::mono: opt.mono = true; break;
        case Opt::stopAt:
            if (!parseCounts(value, opt.stopAtUs))
                usageError("bad value '" + std::string(value) +
                           "' for --stop-at (counts with at most three decimals)");
            break;
        case Opt::script: opt.script = path; break;
        case Opt::record: opt.record = path; break;
        case Opt::dumpScreen: opt.dumpScreen = path; break;
        case Opt::dumpState: opt.dumpState = path; break;
        case Opt::soundLog: opt.soundLog = path; break;
        case Opt::help: printHelp(); std::exit(0);
        case Opt::version: std::printf("zeb %s\n", programVersion); std::exit(0);
        }
    }
    return opt;
}

// Reads and parses the input script; a missing file or a bad line stops
// here, before anything starts.
void loadScript(const char* path, Script& script) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "zeb: cannot read script '%s': %s\n", path, std::strerror(errno));
        std::exit(2);
    }
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::fprintf(stderr, "zeb: cannot read script '%s'\n", path);
        std::exit(2);
    }
    std::string error;
    if (!parseScript(text, script, error)) {
        std::fprintf(stderr, "%s:%s\n", path, error.c_str());
        std::exit(2);
    }
}

std::FILE* openOutput(const char* path, const char* mode) {
    std::FILE* f = std::fopen(path, mode);
    if (f == nullptr) {
        std::fprintf(stderr, "zeb: cannot write '%s': %s\n", path, std::strerror(errno));
        std::exit(1);
    }
    return f;
}

bool closeOutput(std::FILE*& f, const char* path) {
    if (f == nullptr) return true;
    const bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    const bool closed = std::fclose(f) == 0;
    f = nullptr;
    if (!ok || !closed) {
        std::fprintf(stderr, "zeb: cannot write '%s'\n", path != nullptr ? path : "output");
        return false;
    }
    return true;
}

const char* recordName = nullptr;
const char* soundLogName = nullptr;

// The end of every run: the dumps are written, the logs closed, the window
// shut, and the program exits with the run's status.
void finishRun(Machine& m, int status) {
    if (files.ending) std::exit(status);  // an end inside the end: keep the first one's work
    files.ending = true;
    bool ok = true;
    if (m.input.record != nullptr) {
        // The time the run ended, so a replay of the recording ends there too.
        char clock[32];
        formatCounts(m.clockUs, clock, sizeof clock);
        std::fprintf(m.input.record, "%s stop\n", clock);
    }
    ok = closeOutput(m.input.record, recordName) && ok;
    ok = closeOutput(m.sound.log, soundLogName) && ok;
    if (files.dumpScreen != nullptr) {
        if (!writeScreenDump(files.dumpScreen, m.screen)) ok = false;
        ok = closeOutput(files.dumpScreen, files.dumpScreenName) && ok;
    }
    if (files.dumpState != nullptr) {
        if (!writeStateDump(files.dumpState, game, m)) ok = false;
        ok = closeOutput(files.dumpState, files.dumpStateName) && ok;
    }
    if (files.windowOpen) {
        files.windowOpen = false;
        closeSdlHost(m);
    }
    std::fflush(stdout);
    std::exit(ok ? status : 1);
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = parseOptions(argc, argv);
    Machine& m = machine;
    GameState& g = game;

    if (opt.script != nullptr) {
        loadScript(opt.script, m.input.script);
        m.input.scripted = true;
    }
    int frameMs = defaultFrameCounts;
    if (m.input.script.frameMs > 0) frameMs = m.input.script.frameMs;
    if (opt.frameMs > 0) frameMs = opt.frameMs;
    m.frameUs = frameMs * usPerCount;

    // The earlier of --stop-at and a script's stop line.
    m.stopAtUs = opt.stopAtUs;
    for (const ScriptEvent& e : m.input.script.events) {
        if (e.kind == ScriptEventKind::stop && (m.stopAtUs < 0 || e.timeUs < m.stopAtUs))
            m.stopAtUs = e.timeUs;
    }
    m.mono = opt.mono;

    // Every output file is opened now, so one that cannot be written stops the
    // program before it starts.
    recordName = opt.record;
    soundLogName = opt.soundLog;
    files.dumpScreenName = opt.dumpScreen;
    files.dumpStateName = opt.dumpState;
    if (opt.record != nullptr) {
        m.input.record = openOutput(opt.record, "w");
        std::fprintf(m.input.record, "frame-ms %d\n", frameMs);
    }
    if (opt.soundLog != nullptr) m.sound.log = openOutput(opt.soundLog, "w");
    if (opt.dumpScreen != nullptr) files.dumpScreen = openOutput(opt.dumpScreen, "wb");
    if (opt.dumpState != nullptr) files.dumpState = openOutput(opt.dumpState, "w");

    m.owner = &g;
    m.onEnd = finishRun;
    if (!opt.headless) {
        if (openSdlHost(m, opt.host)) files.windowOpen = true;
        else m.noDisplay = true;
    }

    // The strings that grow while a room is played get their room now.
    g.workString.reserve(256);
    g.ladderString.reserve(256);
    g.typedCode.reserve(32);
    g.dataToken.reserve(32);
    g.key.reserve(16);

    runSteps(goTo(startUp), g, m);
    endRun(m, 0);
}
