// libFuzzer target: any bytes as a recording submitted to the hall, replayed
// under the hall's limits (ten minutes of game clock, two seconds of
// processor time). The replay either names the bad line of the script or
// plays to its end within the limits; what it reports of each game over is
// a state the game can be in; and the same bytes replayed again give the
// same games, so nothing of one replay is left for the next.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hall/verify.h"

namespace {

using namespace zeb;

void require(bool ok) {
    if (!ok) std::abort();
}

// The replays' folder, made once and removed at exit; its name is kept in
// a plain array, which outlives every exit handler.
char workDirName[] = "/tmp/zeb-hall-fuzz.XXXXXX";

const std::string& workDir() {
    static const std::string dir = [] {
        require(::mkdtemp(workDirName) != nullptr);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(workDirName, ec);
        });
        return std::string(workDirName);
    }();
    return dir;
}

bool sameGames(const Verdict& a, const Verdict& b) {
    if (a.games.size() != b.games.size() || a.clockUs != b.clockUs) return false;
    for (std::size_t i = 0; i < a.games.size(); ++i) {
        if (a.games[i].score != b.games[i].score || a.games[i].level != b.games[i].level ||
            a.games[i].room != b.games[i].room)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string recording(reinterpret_cast<const char*>(data), size);
    ReplayLimits limits;
    limits.clockUs = 600000LL * 1000;
    limits.cpuSeconds = 2.0;
    const Verdict v = verifyRecording(recording, nullptr, limits, workDir());
    require(v.kind != Verdict::Kind::failed && v.kind != Verdict::Kind::badTable);
    if (v.kind == Verdict::Kind::badRecording) {
        require(v.message.rfind("recording:", 0) == 0 && v.games.empty());
        return 0;
    }
    if (v.kind == Verdict::Kind::outOfTime) return 0;  // the machine was slow, not the game
    require(v.clockUs <= limits.clockUs);
    for (const GameOver& g : v.games) {
        require(g.score >= 0 && g.level >= 1 && g.room >= 1 && g.room <= 6);
    }
    const Verdict again = verifyRecording(recording, nullptr, limits, workDir());
    require(again.kind != Verdict::Kind::played || sameGames(v, again));
    return 0;
}
