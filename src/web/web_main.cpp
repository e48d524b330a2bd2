// The program of the page: reads the options of the page's address with the
// command line's names and limits, sets up the run with the desktop
// program's run set-up, and plays the game in the browser host. When the
// run ends the page is handed what --dump-state, --dump-screen and
// --sound-log would write.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/web/host.h"
#include "machine/machine.h"
#include "machine/script_names.h"
#include "os/whole_file.h"
#include "program/options_table.h"
#include "program/run_setup.h"
#include "web/page_bridge.h"

namespace {

using namespace zeb;

// Where the run's files lie in the page's memory; HS.DAT lies in the
// folder the page keeps in the browser's storage (the current directory).
constexpr const char* scriptFile = "/run/script.zs";
constexpr const char* stateFile = "/run/state.txt";
constexpr const char* screenFile = "/run/screen.pgm";
constexpr const char* soundFile = "/run/sound.log";
constexpr const char* recordFile = "/run/record.zs";

struct PageOptions {
    std::string script;  // empty: none
    std::int64_t stopAtUs = -1;
    int frameMs = 0;  // 0: not given
    bool aspectSquare = false;
    bool soundLog = false;
    StartControl control = StartControl::unset;  // unset: not given
    WebHostOptions host;
};

// The game state and the machine are big; they live for the whole run.
Run run;

bool bad(std::string& problem, std::string_view name, std::string_view value, const char* allowed) {
    problem =
        "bad value '" + std::string(value) + "' for " + std::string(name) + " (" + allowed + ")";
    return false;
}

bool readWhole(Opt id, std::string_view name, std::string_view value, int& out,
               std::string& problem) {
    const OptionSpec& o = optionSpec(id);
    if (readWholeValue(o, value, out)) return true;
    problem = badWholeValue(o, name, value);
    return false;
}

bool readSwitch(std::string_view name, std::string_view value, bool& out, std::string& problem) {
    if (value != "0" && value != "1") return bad(problem, name, value, "0 or 1");
    out = value == "1";
    return true;
}

// Every argument is one NAME=VALUE of the address's query. Names the page
// does not take are left alone: links gather parameters of their own.
bool readPageOptions(int argc, char** argv, PageOptions& o, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::size_t eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : arg.substr(eq + 1);
        bool ok = true;
        if (name == "script") {
            if (value.empty()) ok = bad(problem, name, value, "a recording on this site");
            o.script = value;
        } else if (name == "stop-at") {
            if (!parseCounts(value, o.stopAtUs))
                ok = bad(problem, name, value, "counts with at most three decimals");
        } else if (name == "frame-ms") {
            ok = readWhole(Opt::frameMs, name, value, o.frameMs, problem);
        } else if (name == "speed") {
            ok = readWhole(Opt::speed, name, value, o.host.speedPercent, problem);
        } else if (name == "volume") {
            ok = readWhole(Opt::volume, name, value, o.host.volume, problem);
        } else if (name == "aspect") {
            if (value == "4:3") o.aspectSquare = false;
            else if (value == "square") o.aspectSquare = true;
            else ok = bad(problem, name, value, "4:3 or square");
        } else if (name == "headless") {
            ok = readSwitch(name, value, o.host.headless, problem);
        } else if (name == "sound-log") {
            ok = readSwitch(name, value, o.soundLog, problem);
        } else if (name == "control") {
            if (!readControlValue(value, o.control)) ok = bad(problem, name, value, controlValues);
        }
        if (!ok) return false;
    }
    return true;
}

// A dump the run left in the page's memory; an empty text when it wrote none.
std::string dumpText(const char* path) {
    std::string text;
    readWholeFile(path, text);
    return text;
}

// The page follows the game from screen to screen. At a game over it is
// handed the recording so far, ended by a stop line at this moment: a replay
// of it ends on this game over, as the desktop's replay of a recording ends
// where the run ended.
void pageScreen(Machine& m, const char* screen) {
    webPageScreen(screen);
    if (std::strcmp(screen, "gameOver") != 0 || m.input.record == nullptr) return;
    std::fflush(m.input.record);
    std::string recording = dumpText(recordFile);
    char clock[32];
    formatCounts(m.clockUs, clock, sizeof clock);
    recording += clock;
    recording += " stop\n";
    webGameOver(static_cast<int>(run.game.score), recording);  // a score is whole
}

// The end of every run: the dumps are written as the desktop program writes
// them and handed to the page with the run's status.
void endPageRun(Machine& m, int status) {
    if (run.ending) std::exit(status);  // an end inside the end: keep the first one's work
    status = finishRun(run, status);
    webShowPicture(m);
    const std::string stateText = dumpText(stateFile);
    const std::string screenBytes = dumpText(screenFile);
    const std::string soundText =
        run.setup.soundLog != nullptr ? dumpText(soundFile) : std::string();
    const std::string recordText = dumpText(recordFile);
    const bool stopped = m.stopAtUs >= 0 && m.clockUs >= m.stopAtUs;
    webRunEnded(status, stopped, stateText, screenBytes, soundText, recordText);
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    PageOptions opt;
    std::string problem;
    if (!readPageOptions(argc, argv, opt, problem)) {
        webPageProblem(problem);
        return 2;
    }
    // As with --headless: a run whose clock jumps must have an end.
    if (opt.host.headless && opt.script.empty() && opt.stopAtUs < 0) {
        webPageProblem("headless=1 needs script or stop-at, or it never ends");
        return 2;
    }
    RunSetup& s = run.setup;
    if (!opt.script.empty()) {
        if (!webLoadScript(opt.script, scriptFile, problem)) {
            webPageProblem(problem);
            return 2;
        }
        s.script = scriptFile;
        s.scriptName = opt.script.c_str();  // a bad line is told by the name in the address
    }
    s.frameMs = opt.frameMs;
    s.stopAtUs = opt.stopAtUs;
    // Every run is recorded, so the page can offer the recording when it ends.
    s.record = recordFile;
    if (opt.soundLog) s.soundLog = soundFile;
    s.dumpScreen = screenFile;
    s.dumpState = stateFile;
    RunProblem setupProblem;
    if (!prepareRun(run, setupProblem)) {
        webPageProblem(setupProblem);
        return setupProblem.status;
    }

    run.machine.onEnd = endPageRun;
    // As with --headless: a replay with no stop time ends where its script
    // does. A page ends it so in real time too: the page then offers to
    // watch it again.
    run.machine.endWhenScriptSpent = run.machine.input.scripted && run.machine.stopAtUs < 0;
    opt.host.screenChanged = pageScreen;
    webPageSetup(opt.aspectSquare, opt.host.headless, run.machine.input.scripted);
    openWebHost(run.machine, opt.host);
    // The control the game starts under, as on the desktop: the address's;
    // else a replay's own (the script's line, or the joystick); else the
    // game's own joystick headless; else the one the player chose with C
    // last time, or auto, decided by the pads the page shows now.
    StartControl control = opt.control;
    if (control == StartControl::unset && opt.script.empty())
        control = opt.host.headless ? StartControl::joystick : webRememberedControl();
    s.control = decidedControl(control, webPadPlugged());
    // C in the menu is remembered for the next visit: the player's choice,
    // never a replay's key.
    if (opt.script.empty() && !opt.host.headless)
        run.machine.onControlChosen = [](Machine&, bool keyboard) { webRememberControl(keyboard); };
    playRun(run);
}
