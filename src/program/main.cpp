// The zeb command line: reads the options into the run's set-up, opens the
// window (or stays headless) and plays the game from its start-up until a
// screen ends the run.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/host.h"
#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "machine/script_names.h"
#include "os/console.h"
#include "os/player_dirs.h"
#include "os/same_file.h"
#include "program/options_table.h"
#include "program/player_settings.h"
#include "program/run_setup.h"
#include "screenshot/screenshot.h"

namespace {

using namespace zeb;

struct Options {
    bool headless = false;
    HostOptions host;
    RunSetup run;
    const char* dataDir = nullptr;
    bool userData = false;
};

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
        if (o.shortName != nullptr) head += std::string(", ") + o.shortName;
        if (o.argument != nullptr) head += std::string(" ") + o.argument;
        std::printf("  %-22s ", head.c_str());
        printWrapped(o.help, 25, 25);
    }
    std::printf("\nExit status: ");
    printWrapped(exitStatusHelp, 13, 0);
}

[[noreturn]] void usageError(const std::string& message) {
    tellPlayer("%s (try zeb --help)", message.c_str());
    std::exit(2);
}

int wholeValue(const OptionSpec& o, std::string_view v) {
    int value = 0;
    if (!readWholeValue(o, v, value)) usageError(badWholeValue(o, o.name, v));
    return value;
}

// Options that are each fine but make no run together.
void checkOptions(const Options& opt) {
    // A run without a window and without an end would run on for ever.
    if (opt.headless && opt.run.script == nullptr && opt.run.stopAtUs < 0)
        usageError("--headless needs --script or --stop-at, or it never ends");
    // Recording into the script being played would destroy it.
    if (opt.run.record != nullptr && opt.run.script != nullptr &&
        sameFile(opt.run.record, opt.run.script))
        usageError(std::string("--record names the script being played ('") + opt.run.record +
                   "')");
    if (opt.dataDir != nullptr && opt.userData)
        usageError("--data-dir and --user-data name two folders for the same files");
}

// `fromTerminal`: started from a terminal (or by a program that handed it
// its output) rather than from the desktop.
Options parseOptions(int argc, char** argv, bool fromTerminal) {
    Options opt;
    std::vector<Opt> given;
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
            if (arg == o.name || (o.shortName != nullptr && arg == o.shortName)) spec = &o;
        if (spec == nullptr) usageError("unknown option '" + std::string(argv[i]) + "'");
        if (spec->argument == nullptr && hasValue)
            usageError(std::string("option ") + spec->name + " takes no value");
        if (spec->argument != nullptr && !hasValue) {
            if (i + 1 >= argc)
                usageError(std::string("option ") + spec->name + " needs a value " +
                           spec->argument);
            value = argv[++i];
        }
        // The text of the value stays alive in argv for the whole run.
        const char* path = value.data();
        given.push_back(spec->id);
        std::string problem;
        switch (spec->id) {
            case Opt::fullscreen: opt.host.fullscreen = true; break;
            case Opt::scale:
            case Opt::aspect:
            case Opt::vsync:
            case Opt::volume:
            case Opt::control:
                if (!setHostOption(opt.host, *spec, spec->name, value, problem))
                    usageError(problem);
                break;
            case Opt::speed: opt.host.speedPercent = wholeValue(*spec, value); break;
            case Opt::noFocusPause: opt.host.focusPause = false; break;
            case Opt::frameMs: opt.run.frameMs = wholeValue(*spec, value); break;
            case Opt::headless: opt.headless = true; break;
            case Opt::mono: opt.run.mono = true; break;
            case Opt::stopAt:
                if (!parseCounts(value, opt.run.stopAtUs))
                    usageError("bad value '" + std::string(value) +
                               "' for --stop-at (counts with at most three decimals)");
                break;
            case Opt::script: opt.run.script = path; break;
            case Opt::record: opt.run.record = path; break;
            case Opt::dumpScreen: opt.run.dumpScreen = path; break;
            case Opt::dumpState: opt.run.dumpState = path; break;
            case Opt::soundLog: opt.run.soundLog = path; break;
            case Opt::screenshot: opt.run.screenshot = path; break;
            case Opt::dataDir: opt.dataDir = path; break;
            case Opt::userData: opt.userData = true; break;
            case Opt::help: printHelp(); std::exit(0);
            case Opt::version: std::printf("zeb %s\n", programVersion); std::exit(0);
        }
    }
    checkOptions(opt);
    // Double-clicked, the current directory is wherever the program lies
    // (perhaps a folder the player may not write): the player's own folder
    // keeps the files, as --user-data does.
    if (!fromTerminal && opt.dataDir == nullptr) opt.userData = true;
    // A window reads the player's settings; a run without one needs none.
    if (!opt.headless) readPlayerSettings(opt.host, given);
    // The control the game starts under: the command line's; else a replay's
    // own (the script's line, or the joystick), whatever this machine's
    // player chose; else the game's own joystick headless; else the one
    // zeb.conf remembers, or auto. A window decides auto once it is open.
    if (std::find(given.begin(), given.end(), Opt::control) != given.end())
        opt.run.control = opt.host.control;
    else if (opt.run.script != nullptr) opt.run.control = StartControl::unset;
    else if (opt.headless) opt.run.control = StartControl::joystick;
    else if (opt.host.control != StartControl::unset) opt.run.control = opt.host.control;
    else opt.run.control = StartControl::automatic;
    // The player's folder for HS.DAT and the screenshots.
    if (opt.userData) {
        opt.run.playerDir = userDataDir();
        opt.run.privatePlayerDir = true;
        if (opt.run.playerDir.empty())
            tellPlayer(
                "no home folder for --user-data: the current directory "
                "keeps the files");
    }
    if (opt.dataDir != nullptr) opt.run.playerDir = opt.dataDir;
    return opt;
}

}  // namespace

int main(int argc, char** argv) {
    // The game state and the machine are big; they live for the whole run.
    static Run run;
    const bool fromTerminal = connectToTerminal();
    const Options opt = parseOptions(argc, argv, fromTerminal);
    run.setup = opt.run;
    // --screenshot: PNG pictures, the 4:3 one beside the 1x one.
    static std::string scaledShot;
    if (run.setup.screenshot != nullptr) {
        scaledShot = scaledShotName(run.setup.screenshot);
        run.setup.screenshotScaled = scaledShot.c_str();
        run.setup.writeScreenshot = writeScreenshotFiles;
    }
    RunProblem problem;
    if (!prepareRun(run, problem)) {
        std::fprintf(stderr, "%s\n", problemText(problem).c_str());
        return problem.status;
    }

    // The end of every run: the dumps are written, the logs closed, the
    // window shut, and the program exits with the run's status.
    run.machine.onEnd = [](Machine& m, int status) {
        if (run.ending) std::exit(status);  // an end inside the end: keep the first one's work
        const int exitStatus = finishRun(run, status);
        closeSdlHost(m);
        std::fflush(stdout);
        std::exit(exitStatus);
    };
    // Without a window, a replay with no stop time ends where its script does.
    run.machine.endWhenScriptSpent =
        opt.headless && run.machine.input.scripted && run.machine.stopAtUs < 0;
    if (!opt.headless) {
        std::string why;
        if (!openSdlHost(run.machine, opt.host, why)) {
            if (!opt.run.mono) {
                // Nothing was played: nothing is written, an old recording stays.
                tellPlayer(
                    "no window could be opened (%s); try --headless with --script "
                    "or --stop-at",
                    why.c_str());
                abandonRun(run);
                return 1;
            }
            run.machine.noDisplay = true;  // the game's own refusal, on standard output
        }
    }
    // Without a window no stick is plugged in: auto is the keyboard.
    run.setup.control = decidedControl(run.setup.control, sdlStickPlugged(run.machine));
    // C in the menu is remembered for the next start: the player's choice,
    // never a replay's key.
    if (!opt.headless && run.setup.script == nullptr && !opt.host.settingsFile.empty()) {
        static std::string settingsFile;
        settingsFile = opt.host.settingsFile;
        run.machine.onControlChosen = [](Machine&, bool keyboard) {
            rememberControl(settingsFile, keyboard);
        };
    }

    playRun(run);
}
