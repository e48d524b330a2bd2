#include "program/run_setup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "machine/diagnostics.h"
#include "machine/input.h"
#include "machine/screen_dump.h"
#include "machine/script_names.h"
#include "os/player_dirs.h"
#include "os/safe_file.h"
#include "os/whole_file.h"
#include "shell/shell.h"
#include "world/state_dump.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

bool fail(RunProblem& problem, int status, std::string message) {
    problem.status = status;
    problem.message = std::move(message);
    return false;
}

// A missing file or a bad line stops the run here, before anything starts.
bool loadScript(const char* path, const char* name, Script& script, RunProblem& problem) {
    std::string text;
    if (const int err = readWholeFile(path, text); err != 0)
        return fail(problem, 2,
                    std::string("cannot read script '") + path + "': " + std::strerror(err));
    std::string error;
    if (!parseScript(text, script, error)) {
        problem.inScript = true;
        return fail(problem, 2, name + (":" + error));
    }
    return true;
}

// Text files too are written in binary: their bytes are the same on every
// system, a line ending in a line feed alone.
bool openOutput(std::FILE*& f, const char* path, RunProblem& problem) {
    f = openForWriting(path);
    if (f == nullptr)
        return fail(problem, 1,
                    std::string("cannot write '") + path + "': " + std::strerror(errno));
    return true;
}

// Closes an output file, saying why when something written to it is lost;
// `failure` is the errno of a write that already failed, -1 for one whose
// reason the library kept to itself, or 0.
bool closeOutput(std::FILE*& f, const char* path, int failure = 0) {
    if (f == nullptr) return true;
    if (std::fflush(f) != 0 && failure == 0) failure = errno;
    if (std::ferror(f) != 0 && failure == 0) failure = -1;  // an earlier write, reason gone
    if (std::fclose(f) != 0 && failure == 0) failure = errno;
    f = nullptr;
    if (failure == 0) return true;
    const char* name = path != nullptr ? path : "output";
    if (failure > 0) tellPlayer("cannot write '%s': %s", name, std::strerror(failure));
    else tellPlayer("cannot write '%s'", name);
    return false;
}

// The errno of a write that failed just now (-1 when the library did not say).
int writeFailure() { return errno != 0 ? errno : -1; }

// Opens the recording. A new file is written as the run goes (a recording is
// most wanted when a run goes wrong); an existing regular file is kept until
// the run ends, the recording going to a temporary file beside it.
bool openRecording(Run& run, RunProblem& problem) {
    const char* path = run.setup.record;
    if (!isRegularFile(path)) return openOutput(run.machine.input.record, path, problem);
    run.machine.input.record = createBeside(linkTarget(path), run.files.recordTemporary);
    if (run.machine.input.record == nullptr)
        return fail(problem, 1,
                    std::string("cannot write '") + path + "': " + std::strerror(errno));
    return true;
}

// The recording in place of the file it replaces, once it is whole.
bool finishRecording(Run& run, bool written) {
    std::string& temporary = run.files.recordTemporary;
    if (temporary.empty()) return written;
    const char* path = run.setup.record;
    if (written) {
        if (const int err = renameOver(temporary.c_str(), linkTarget(path).c_str()); err != 0) {
            tellPlayer("cannot write '%s': %s", path, std::strerror(err));
            written = false;
        }
    }
    if (!written) std::remove(temporary.c_str());
    temporary.clear();
    return written;
}

// A game begun at the chosen level and room as the menu's play key begins
// one, without the level prompt: at the level below, handed to the halftime
// show that raises it, with the room's start code typed.
Step beginAtStartLevel(Run& run) {
    GameState& g = run.game;
    Machine& m = run.machine;
    // The key that ended the instructions page would be the title's.
    if (keyWaiting(m)) readKey(m);
    resetGame(g, m);
    g.level = static_cast<float>(run.setup.startLevel - 1);
    applyDifficulty(g);
    g.typedCode.assign("ZEB");
    g.typedCode += static_cast<char>('0' + run.setup.startRoom);
    return goTo(halftimeShow);
}

}  // namespace

bool readControlValue(std::string_view text, StartControl& control) {
    if (text == "auto") control = StartControl::automatic;
    else if (text == "keyboard") control = StartControl::keyboard;
    else if (text == "joystick") control = StartControl::joystick;
    else return false;
    return true;
}

std::string problemText(const RunProblem& problem) {
    return problem.inScript ? problem.message : problemLine(problem.message);
}

bool prepareRun(Run& run, RunProblem& problem) {
    const RunSetup& s = run.setup;
    Machine& m = run.machine;
    GameState& g = run.game;

    if (s.script != nullptr) {
        const char* name = s.scriptName != nullptr ? s.scriptName : s.script;
        if (!loadScript(s.script, name, m.input.script, problem)) return false;
        m.input.scripted = true;
    }
    // The command line's period wins over the script's.
    int frameMs = defaultFrameCounts;
    if (m.input.script.frameMs > 0) frameMs = m.input.script.frameMs;
    if (s.frameMs > 0) frameMs = s.frameMs;
    m.frameUs = frameMs * usPerCount;

    // The earlier of the asked stop time and a script's stop line.
    m.stopAtUs = s.stopAtUs;
    for (const ScriptEvent& e : m.input.script.events) {
        if (e.kind == ScriptEventKind::stop && (m.stopAtUs < 0 || e.timeUs < m.stopAtUs))
            m.stopAtUs = e.timeUs;
    }
    m.mono = s.mono;
    m.view.screen = &g.screen;
    m.view.controlMode = &g.controlMode;

    // The player's folder, made when missing. One that cannot be made is told
    // about by the high scores, which then are not kept.
    m.disk.folder = s.playerDir;
    if (!s.playerDir.empty()) makeFolders(s.playerDir, s.privatePlayerDir ? 0700 : 0777);

    // Every file is opened now, so one that cannot be written stops the run
    // before it starts.
    if (s.record != nullptr && !openRecording(run, problem)) return false;
    if (s.soundLog != nullptr && !openOutput(m.sound.log, s.soundLog, problem)) return false;
    RunFiles& files = run.files;
    if (s.dumpScreen != nullptr && !openOutput(files.dumpScreen, s.dumpScreen, problem))
        return false;
    if (s.dumpState != nullptr && !openOutput(files.dumpState, s.dumpState, problem)) return false;
    if (s.screenshot != nullptr) {
        if (s.screenshotScaled == nullptr || s.writeScreenshot == nullptr)
            return fail(problem, 2, "this program takes no screenshots");
        if (!openOutput(files.shot, s.screenshot, problem)) return false;
        if (!openOutput(files.shotScaled, s.screenshotScaled, problem)) return false;
    }

    // The strings that grow while a room is played get their room now.
    g.workString.reserve(256);
    g.ladderString.reserve(256);
    g.typedCode.reserve(32);
    g.dataToken.reserve(32);
    g.key.reserve(16);
    return true;
}

void playRun(Run& run) {
    Machine& m = run.machine;
    // The command line's control wins over the script's; a script that names
    // none starts under the joystick, as the game does.
    StartControl control = run.setup.control;
    if (control == StartControl::unset) control = m.input.script.control;
    if (control == StartControl::automatic) callerError("playRun: the control is not decided");
    const bool keyboard = control == StartControl::keyboard;
    if (m.input.record != nullptr) {
        std::fprintf(m.input.record, "frame-ms %lld\ncontrol %s\n",
                     static_cast<long long>(m.frameUs / usPerCount),
                     keyboard ? "keyboard" : "joystick");
        std::fflush(m.input.record);
    }
    Step next = startUp(run.game, m, keyboard ? keyboardMode : joystickMode);
    if (run.setup.startLevel != 0) next = beginAtStartLevel(run);
    runSteps(next, run.game, run.machine);
    endRun(run.machine, 0);
}

int finishRun(Run& run, int status) {
    run.ending = true;
    Machine& m = run.machine;
    RunFiles& files = run.files;
    const RunSetup& s = run.setup;
    bool ok = true;
    if (m.input.record != nullptr) {
        // The time the run ended, so a replay of the recording ends there too.
        char clock[32];
        formatCounts(m.clockUs, clock, sizeof clock);
        std::fprintf(m.input.record, "%s stop\n", clock);
    }
    ok = finishRecording(run, closeOutput(m.input.record, s.record)) && ok;
    ok = closeOutput(m.sound.log, s.soundLog) && ok;
    if (files.dumpScreen != nullptr) {
        errno = 0;
        const int failure = writeScreenDump(files.dumpScreen, m.screen) ? 0 : writeFailure();
        ok = closeOutput(files.dumpScreen, s.dumpScreen, failure) && ok;
    }
    if (files.dumpState != nullptr) {
        errno = 0;
        const int failure = writeStateDump(files.dumpState, run.game, m) ? 0 : writeFailure();
        ok = closeOutput(files.dumpState, s.dumpState, failure) && ok;
    }
    if (files.shot != nullptr) {
        errno = 0;
        const int failure =
            s.writeScreenshot(m.screen, files.shot, files.shotScaled) ? 0 : writeFailure();
        ok = closeOutput(files.shot, s.screenshot, failure) && ok;
        ok = closeOutput(files.shotScaled, s.screenshotScaled, failure) && ok;
    }
    return ok ? status : 1;
}

void abandonRun(Run& run) {
    run.ending = true;
    if (!run.files.recordTemporary.empty()) {
        std::fclose(run.machine.input.record);
        run.machine.input.record = nullptr;
        finishRecording(run, false);
    }
}

}  // namespace zeb
