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
#include "machine/screenshot.h"
#include "machine/script_names.h"
#include "options_table.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/state_dump.h"

namespace {

using namespace zeb;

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
    const char* screenshot = nullptr;
};

// The game state and the machine are big; they live for the whole run.
GameState game;
Machine machine;

struct RunFiles {
    std::FILE* dumpScreen = nullptr;
    std::FILE* dumpState = nullptr;
    const char* dumpScreenName = nullptr;
    const char* dumpStateName = nullptr;
    // --screenshot: the picture at 1x and stretched to 4:3 beside it.
    std::FILE* shot = nullptr;
    std::FILE* shotScaled = nullptr;
    const char* shotName = nullptr;
    std::string shotScaledName;
    bool windowOpen = false;
    bool ending = false;
};
RunFiles files;

// Prints text whose first word goes at `column` (where the caller left the
// line), wrapped at 79 columns with continuation lines indented to `indent`.
void printWrapped(std::string_view text, int column, int indent) {
    constexpr int width = 79;
    bool first = true;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (!first) {
            if (column + 1 + static_cast<int>(word.size()) > width) {
                std::printf("\n%*s", indent, "");
                column = indent;
            } else {
                std::printf(" ");
                column += 1;
            }
        }
        std::printf("%.*s", static_cast<int>(word.size()), word.data());
        column += static_cast<int>(word.size());
        first = false;
    }
    std::printf("\n");
}

void printHelp() {
    std::printf("Usage: zeb [OPTION]...\n");
    printWrapped(programDescription, 0, 0);
    std::printf("\n");
    // The help texts are wrapped into a column beside the option names.
    for (const OptionSpec& o : optionTable) {
        std::string head = o.name;
        if (o.argument != nullptr) head += std::string(" ") + o.argument;
        std::printf("  %-22s ", head.c_str());
        printWrapped(o.help, 25, 25);
    }
    std::printf("\nExit status: ");
    printWrapped(exitStatusHelp, 13, 0);
}

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "zeb: %s (try zeb --help)\n", message.c_str());
    std::exit(2);
}

int wholeValue(const OptionSpec& o, std::string_view v) {
    int value = 0;
    if (!readWholeValue(o, v, value)) usageError(badWholeValue(o, o.name, v));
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
        case Opt::scale: opt.host.scale = wholeValue(*spec, value); break;
        case Opt::aspect:
            if (value == "4:3") opt.host.aspectSquare = false;
            else if (value == "square") opt.host.aspectSquare = true;
            else usageError("bad value '" + std::string(value) + "' for --aspect (4:3 or square)");
            break;
        case Opt::vsync:
            if (value == "on") opt.host.vsync = true;
            else if (value == "off") opt.host.vsync = false;
            else usageError("bad value '" + std::string(value) + "' for --vsync (on or off)");
            break;
        case Opt::speed: opt.host.speedPercent = wholeValue(*spec, value); break;
        case Opt::volume: opt.host.volume = wholeValue(*spec, value); break;
        case Opt::noFocusPause: opt.host.focusPause = false; break;
        case Opt::frameMs: opt.frameMs = wholeValue(*spec, value); break;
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
        case Opt::screenshot: opt.screenshot = path; break;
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
    if (files.shot != nullptr) {
        if (!writeScreenshotFiles(m.screen, files.shot, files.shotScaled)) ok = false;
        ok = closeOutput(files.shot, files.shotName) && ok;
        ok = closeOutput(files.shotScaled, files.shotScaledName.c_str()) && ok;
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
    if (opt.screenshot != nullptr) {
        files.shotName = opt.screenshot;
        files.shotScaledName = scaledShotName(opt.screenshot);
        files.shot = openOutput(opt.screenshot, "wb");
        files.shotScaled = openOutput(files.shotScaledName.c_str(), "wb");
    }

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
