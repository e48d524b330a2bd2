// The program of the page: reads the options of the page's address with the
// command line's names and limits, sets up the run as the desktop program
// does, and plays the game in the browser host. When the run ends the page
// is handed what --dump-state, --dump-screen and --sound-log would write.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "machine/host_web.h"
#include "machine/machine.h"
#include "machine/screen_dump.h"
#include "machine/script_names.h"
#include "options_table.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/state_dump.h"

// The page's side (src/web/library_zeb.js).
extern "C" {
// Shows the one line that says why nothing starts.
void zeb_page_problem(const char* line);
// Fetches the script the address names (or takes the one the player picked)
// into the file `into`; 0, or a problem line written to `problem`.
int zeb_load_script(const char* path, const char* into, char* problem, int capacity);
// The picture's shape, before anything is shown.
void zeb_page_setup(int aspectSquare, int headless);
// The run is over: its exit status, whether the stop time ended it, and the
// texts of the dumps, the sound log and the recording.
void zeb_run_ended(int status, int stopped, const char* state, int stateLength,
                   const char* screen, int screenLength, const char* sound, int soundLength,
                   const char* record, int recordLength);
}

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
    WebHostOptions host;
};

// The game state and the machine are big; they live for the whole run.
GameState game;
Machine machine;
bool ending = false;

bool bad(std::string& problem, std::string_view name, std::string_view value,
         const char* allowed) {
    problem = "zeb: bad value '" + std::string(value) + "' for " + std::string(name) + " (" +
              allowed + ")";
    return false;
}

bool readWhole(Opt id, std::string_view name, std::string_view value, int& out,
               std::string& problem) {
    const OptionSpec& o = optionSpec(id);
    if (readWholeValue(o, value, out)) return true;
    problem = "zeb: " + badWholeValue(o, name, value);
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
        }
        if (!ok) return false;
    }
    return true;
}

std::string readWholeFile(const char* path) {
    std::string text;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

bool loadScript(const PageOptions& o, Script& script, std::string& problem) {
    char line[512] = "";
    if (zeb_load_script(o.script.c_str(), scriptFile, line, sizeof line) != 0) {
        problem = line;
        return false;
    }
    std::string error;
    if (!parseScript(readWholeFile(scriptFile), script, error)) {
        problem = o.script + ":" + error;
        return false;
    }
    return true;
}

std::FILE* openOutput(const char* path, const char* mode) {
    std::FILE* f = std::fopen(path, mode);
    if (f == nullptr) {
        const std::string line =
            std::string("zeb: cannot write '") + path + "': " + std::strerror(errno);
        zeb_page_problem(line.c_str());
        std::exit(1);
    }
    return f;
}

bool closeOutput(std::FILE*& f) {
    if (f == nullptr) return true;
    const bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    const bool closed = std::fclose(f) == 0;
    f = nullptr;
    return ok && closed;
}

// The end of every run: the dumps are written as the desktop program writes
// them and handed to the page with the run's status.
void finishRun(Machine& m, int status) {
    if (ending) std::exit(status);  // an end inside the end: keep the first one's work
    ending = true;
    bool ok = true;
    if (m.input.record != nullptr) {
        // The time the run ended, so a replay of the recording ends there too.
        char clock[32];
        formatCounts(m.clockUs, clock, sizeof clock);
        std::fprintf(m.input.record, "%s stop\n", clock);
    }
    ok = closeOutput(m.input.record) && ok;
    const bool soundLogged = m.sound.log != nullptr;
    ok = closeOutput(m.sound.log) && ok;
    std::FILE* screen = openOutput(screenFile, "wb");
    ok = writeScreenDump(screen, m.screen) && ok;
    ok = closeOutput(screen) && ok;
    std::FILE* state = openOutput(stateFile, "w");
    ok = writeStateDump(state, game, m) && ok;
    ok = closeOutput(state) && ok;
    if (!ok) status = 1;

    webShowPicture(m);
    const std::string stateText = readWholeFile(stateFile);
    const std::string screenBytes = readWholeFile(screenFile);
    const std::string soundText = soundLogged ? readWholeFile(soundFile) : std::string();
    const std::string recordText = readWholeFile(recordFile);
    const bool stopped = m.stopAtUs >= 0 && m.clockUs >= m.stopAtUs;
    zeb_run_ended(status, stopped ? 1 : 0, stateText.data(), static_cast<int>(stateText.size()),
                  screenBytes.data(), static_cast<int>(screenBytes.size()), soundText.data(),
                  static_cast<int>(soundText.size()), recordText.data(),
                  static_cast<int>(recordText.size()));
    std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    PageOptions opt;
    std::string problem;
    if (!readPageOptions(argc, argv, opt, problem)) {
        zeb_page_problem(problem.c_str());
        return 2;
    }
    Machine& m = machine;
    GameState& g = game;
    if (!opt.script.empty()) {
        if (!loadScript(opt, m.input.script, problem)) {
            zeb_page_problem(problem.c_str());
            return 2;
        }
        m.input.scripted = true;
    }
    int frameMs = defaultFrameCounts;
    if (m.input.script.frameMs > 0) frameMs = m.input.script.frameMs;
    if (opt.frameMs > 0) frameMs = opt.frameMs;
    m.frameUs = frameMs * usPerCount;
    // The earlier of stop-at and a script's stop line.
    m.stopAtUs = opt.stopAtUs;
    for (const ScriptEvent& e : m.input.script.events) {
        if (e.kind == ScriptEventKind::stop && (m.stopAtUs < 0 || e.timeUs < m.stopAtUs))
            m.stopAtUs = e.timeUs;
    }

    // Every run is recorded, so the page can offer the recording when it ends.
    m.input.record = openOutput(recordFile, "w");
    std::fprintf(m.input.record, "frame-ms %d\n", frameMs);
    if (opt.soundLog) m.sound.log = openOutput(soundFile, "w");

    m.onEnd = finishRun;
    zeb_page_setup(opt.aspectSquare ? 1 : 0, opt.host.headless ? 1 : 0);
    openWebHost(m, opt.host);

    // The strings that grow while a room is played get their room now.
    g.workString.reserve(256);
    g.ladderString.reserve(256);
    g.typedCode.reserve(32);
    g.dataToken.reserve(32);
    g.key.reserve(16);

    runSteps(goTo(startUp), g, m);
    endRun(m, 0);
}
