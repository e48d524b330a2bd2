// zeb_soak: the game played in-process on an input script, exactly as
// `zeb --headless --script FILE` plays it, while the driver watches from
// outside the game: it counts every frame (the machine tells it as each one
// begins), which rooms and levels were played, deaths, games and name
// entries, the deepest stack at any wait and the resident memory over time.
// tools/soak.py generates the scripts and runs this beside the real program.
//
//   zeb_soak --script FILE [--stop-at T] [--dump-state FILE]
//            [--start-level L --start-room R [--keyboard]]
//
// --start-level L (6 or more) begins a game at level L in room R, the way
// the run set-up does it (through the halftime show that raises level
// L - 1): the levels above 5 are almost never reached by random input
// completing rooms.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine.h"
#include "machine/script_names.h"
#include "program/run_setup.h"
#include "world/game_state.h"

namespace {

using namespace zeb;

Run run;

constexpr int levelSlots = 10;  // levels 1-9 counted on their own
constexpr int roomSlots = 7;    // rooms 1-6

struct Watch {
    std::uint64_t frames = 0;
    std::uint64_t framesAt[levelSlots][roomSlots] = {};
    std::uint64_t roomEntries = 0, lifeStarts = 0, games = 0, deaths = 0;
    std::uint64_t gameOvers = 0, nameEntries = 0, halftimes = 0, waits = 0;
    std::int64_t firstRoomUs = -1;
    float lastLives = 0;
    float lastTable[6] = {};  // hiScore(1-5): a name entry changes it
    const char* lastScreen = "startUp";
    int lastRoom = -1, lastLevel = -1;
    std::uint64_t lastGame = 0;

    std::uintptr_t stackTop = 0;
    std::size_t deepestStack = 0;
    std::size_t deepestStackEarly = 0;  // over the first tenth of the run's clock

    long rssFirstKb = 0, rssMaxKb = 0, rssLastKb = 0;
    std::uint64_t nextRssFrame = 0;
    std::chrono::steady_clock::time_point started;
};
Watch watch;

bool is(const char* screen, const char* name) { return std::strcmp(screen, name) == 0; }

// Resident memory from /proc, read without allocating.
long residentKb() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    long pages = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The stack in use below main, at the moment of the call.
void probeStack() {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::size_t depth = watch.stackTop > here ? watch.stackTop - here : 0;
    if (depth > watch.deepestStack) watch.deepestStack = depth;
    const Machine& m = run.machine;
    if (m.stopAtUs < 0 || m.clockUs * 10 <= m.stopAtUs) {
        if (depth > watch.deepestStackEarly) watch.deepestStackEarly = depth;
    }
}

// What changed since the last look: screens begun, men lost.
void observe(const GameState& g) {
    if (g.screen != watch.lastScreen && !is(g.screen, watch.lastScreen)) {
        if (is(g.screen, "gameOver")) ++watch.gameOvers;
        if (is(g.screen, "halftime")) ++watch.halftimes;
        watch.lastScreen = g.screen;
    }
    if (g.lives < watch.lastLives)
        watch.deaths += static_cast<std::uint64_t>(watch.lastLives - g.lives);
    watch.lastLives = g.lives;
    // A name entry may run without a wait when its keys are queued; the
    // table it changed shows it at the next look. The table read at
    // start-up is no name entry.
    bool tableChanged = false;
    for (int p = 1; p <= 5; ++p) {
        if (g.hiScore[p] != watch.lastTable[p]) tableChanged = true;
        watch.lastTable[p] = g.hiScore[p];
    }
    if (tableChanged && !is(g.screen, "startUp") && !is(g.screen, "instructions") &&
        !is(g.screen, "title"))
        ++watch.nameEntries;
}

// A room's play begins (a new room, or a new life in it): a game has begun
// when the last screen seen was not a room or a halftime.
void roomPlayBegins(const GameState& g) {
    const char* before = watch.lastScreen;
    if (!is(before, "room") && !is(before, "halftime")) ++watch.games;
    observe(g);
    ++watch.lifeStarts;
    if (watch.firstRoomUs < 0) watch.firstRoomUs = run.machine.clockUs;
    const int room = roundValue(g.room), level = roundValue(g.level);
    if (room != watch.lastRoom || level != watch.lastLevel || watch.games != watch.lastGame) {
        ++watch.roomEntries;
        watch.lastRoom = room;
        watch.lastLevel = level;
        watch.lastGame = watch.games;
    }
}

void countFrame(const GameState& g) {
    ++watch.frames;
    int level = roundValue(g.level), room = roundValue(g.room);
    if (level < 0 || level >= levelSlots) level = 0;
    if (room < 0 || room >= roomSlots) room = 0;
    ++watch.framesAt[level][room];
    probeStack();
    if (watch.frames >= watch.nextRssFrame) {
        const long kb = residentKb();
        if (watch.rssFirstKb == 0) watch.rssFirstKb = kb;
        if (kb > watch.rssMaxKb) watch.rssMaxKb = kb;
        watch.rssLastKb = kb;
        watch.nextRssFrame += 100000;
    }
}

// Every frame of play begins here, the first of a room or a life told apart.
void frameBegins(Machine&, bool firstOfRoom) {
    if (firstOfRoom) roomPlayBegins(run.game);
    countFrame(run.game);
}

// The headless host with a look at the game at every wait.
void watchingAdvance(Machine&, std::int64_t) {
    ++watch.waits;
    observe(run.game);
    probeStack();
}

const Backend watchingBackend = {headlessBackend.hasColourDisplay, watchingAdvance,
                                 headlessBackend.note, headlessBackend.silence};

void printSummary(Machine& m) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - watch.started).count();
    std::printf("frames %llu\n", static_cast<unsigned long long>(watch.frames));
    std::printf("clock %lld\n", static_cast<long long>(m.clockUs / usPerCount));
    std::printf("seconds %.2f\n", seconds);
    std::printf("games %llu\nroomEntries %llu\nlifeStarts %llu\ndeaths %llu\n",
                static_cast<unsigned long long>(watch.games),
                static_cast<unsigned long long>(watch.roomEntries),
                static_cast<unsigned long long>(watch.lifeStarts),
                static_cast<unsigned long long>(watch.deaths));
    std::printf("gameOvers %llu\nnameEntries %llu\nhalftimes %llu\nwaits %llu\n",
                static_cast<unsigned long long>(watch.gameOvers),
                static_cast<unsigned long long>(watch.nameEntries),
                static_cast<unsigned long long>(watch.halftimes),
                static_cast<unsigned long long>(watch.waits));
    std::printf("firstRoomUs %lld\n", static_cast<long long>(watch.firstRoomUs));
    std::printf("stackBytes %zu\nstackBytesEarly %zu\n", watch.deepestStack,
                watch.deepestStackEarly);
    std::printf("rssFirstKb %ld\nrssMaxKb %ld\nrssLastKb %ld\n", watch.rssFirstKb, watch.rssMaxKb,
                watch.rssLastKb);
    for (int level = 0; level < levelSlots; ++level) {
        for (int room = 0; room < roomSlots; ++room) {
            if (watch.framesAt[level][room] == 0) continue;
            std::printf("framesAt %d %d %llu\n", level, room,
                        static_cast<unsigned long long>(watch.framesAt[level][room]));
        }
    }
    std::fflush(stdout);
}

void finish(Machine& m, int status) {
    printSummary(m);
    std::exit(finishRun(run, status));
}

[[noreturn]] void usage(const char* what) {
    std::fprintf(stderr,
                 "zeb_soak: %s\nusage: zeb_soak --script FILE [--stop-at T] [--dump-state FILE] "
                 "[--start-level L --start-room R [--keyboard]]\n",
                 what);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int topOfStack = 0;
    watch.stackTop = reinterpret_cast<std::uintptr_t>(&topOfStack);
    RunSetup& setup = run.setup;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc && arg != "--keyboard") usage(("no value for " + arg).c_str());
        if (arg == "--script") setup.script = argv[++i];
        else if (arg == "--stop-at") {
            if (!parseCounts(argv[++i], setup.stopAtUs)) usage("bad --stop-at");
        } else if (arg == "--dump-state") setup.dumpState = argv[++i];
        else if (arg == "--start-level") setup.startLevel = std::atoi(argv[++i]);
        else if (arg == "--start-room") setup.startRoom = std::atoi(argv[++i]);
        else if (arg == "--keyboard") setup.control = StartControl::keyboard;
        else usage(("unknown option " + arg).c_str());
    }
    if (setup.script == nullptr) usage("no --script");
    if (setup.startLevel != 0 &&
        (setup.startLevel < 2 || setup.startRoom < 1 || setup.startRoom > 5))
        usage("--start-level needs 2 or more and --start-room 1 to 5");

    RunProblem problem;
    if (!prepareRun(run, problem)) {
        std::fprintf(stderr, "%s\n", problem.message.c_str());
        return problem.status;
    }
    run.machine.backend = &watchingBackend;
    run.machine.onFrame = frameBegins;
    run.machine.onEnd = finish;

    watch.started = std::chrono::steady_clock::now();
    playRun(run);
}
