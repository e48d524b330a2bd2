#include "hall/verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "machine/machine.h"
#include "os/player_dirs.h"
#include "program/run_setup.h"
#include "shell/high_score_file.h"
#include "world/game_state.h"

namespace zeb {

namespace {

// How a replay leaves the game's stack: the game ends a run through
// endRun, which never returns; the hall's onEnd throws this instead of
// exiting, and verifyRecording catches it. The game's procedures hold
// nothing an unwinding could lose (no catch, no noexcept on the way, every
// resource in the Run), so the stack is simply dropped.
struct ReplayEnded {};

// The replay's own watch on the game, reached from the machine's host
// pointer: nothing is shared between replays.
struct Watch {
    const GameState* game = nullptr;
    bool wasOver = false;
    std::vector<GameOver>* games = nullptr;
    double cpuSeconds = 0;
    unsigned waitsToCheck = 0;
    bool outOfTime = false;
};

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A game over is the game's screen becoming "gameOver": the room that lost
// the last man shows it for 2500 counts, so it is seen at that wait (or at
// the end of the run when the run stops there).
void look(Watch& w) {
    const GameState& g = *w.game;
    const bool over = std::strcmp(g.screen, "gameOver") == 0;
    if (over && !w.wasOver)
        w.games->push_back({static_cast<std::int64_t>(std::llround(g.score)), roundValue(g.level),
                            roundValue(g.room)});
    w.wasOver = over;
}

Watch& watchOf(Machine& m) { return *static_cast<Watch*>(m.host); }

void watchingAdvance(Machine& m, std::int64_t) {
    Watch& w = watchOf(m);
    look(w);
    // The processor clock is read every 4096 waits: a wait costs far less.
    if (++w.waitsToCheck >= 4096) {
        w.waitsToCheck = 0;
        if (threadCpuSeconds() > w.cpuSeconds) {
            w.outOfTime = true;
            throw ReplayEnded{};
        }
    }
}

void replayEnds(Machine& m, int) {
    look(watchOf(m));
    throw ReplayEnded{};
}

const Backend watchingBackend = {headlessBackend.hasColourDisplay, watchingAdvance,
                                 headlessBackend.note, headlessBackend.silence};

bool writeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

// The replay's folder: its HS.DAT and its recording, gone with it.
struct Folder {
    std::string path;
    ~Folder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const GameOver& bestGame(const Verdict& v) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < v.games.size(); ++i) {
        if (v.games[i].score > v.games[best].score) best = i;
    }
    return v.games[best];
}

Verdict verifyRecording(std::string_view recording, const std::string* table,
                        const ReplayLimits& limits, const std::string& workDir) {
    Verdict v;
    // The table is checked before anything is played: a file the game would
    // not read as a table is one no run of it started with.
    std::string tableBytes;
    if (table != nullptr) {
        HighScoreTable parsed;
        if (table->size() > maxTableBytes || !parseHighScores(highScoreData(*table), parsed)) {
            v.kind = Verdict::Kind::badTable;
            v.message = "table: not a high-score file (HS.DAT) the game reads";
            return v;
        }
        tableBytes = *table;
    } else {
        tableBytes = formatHighScores(defaultHighScores());
    }

    Folder folder;
    std::string made = workDir + "/replay.XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) {
        v.message = std::string("cannot make a folder for the replay: ") + std::strerror(errno);
        return v;
    }
    folder.path = made;
    const std::string script = folder.path + "/recording.zs";
    if (!writeFile(fileIn(folder.path, "HS.DAT"), tableBytes) || !writeFile(script, recording)) {
        v.message = std::string("cannot write the replay's files: ") + std::strerror(errno);
        return v;
    }

    // The game state and the machine are big: on the heap, one per replay.
    auto run = std::make_unique<Run>();
    RunSetup& s = run->setup;
    s.script = script.c_str();
    s.scriptName = "recording";
    s.playerDir = folder.path;
    RunProblem problem;
    if (!prepareRun(*run, problem)) {
        v.kind = problem.inScript ? Verdict::Kind::badRecording : Verdict::Kind::failed;
        v.message = problem.message;
        return v;
    }
    Machine& m = run->machine;
    // As `zeb --headless --script`: without a stop time the replay ends where
    // its script does; and never later than the hall's clock limit.
    m.endWhenScriptSpent = m.input.scripted && m.stopAtUs < 0;
    if (m.stopAtUs < 0 || m.stopAtUs > limits.clockUs) m.stopAtUs = limits.clockUs;
    // The name entry's save would only write the table to a folder that is
    // thrown away (and force it to the disk): the game goes on exactly as
    // after a save that worked, without it.
    m.disk.keepsFiles = false;

    Watch watch;
    watch.game = &run->game;
    watch.games = &v.games;
    watch.cpuSeconds = threadCpuSeconds() + limits.cpuSeconds;
    m.backend = &watchingBackend;
    m.host = &watch;
    m.onEnd = replayEnds;
    try {
        playRun(*run);
    } catch (const ReplayEnded&) {
    }
    v.clockUs = m.clockUs;
    if (watch.outOfTime) {
        v.kind = Verdict::Kind::outOfTime;
        v.message = "the replay took more than its processor time";
        v.games.clear();
        return v;
    }
    v.kind = Verdict::Kind::played;
    return v;
}

}  // namespace zeb
