// Speed of one frame of play: room 1 at level 5 (the robots draw a number
// every turn and walk two pixels), begun as the run set-up begins a game
// there, with Zeb walking along the floor under keyboard control and the
// sound on. The real frame loop runs headless, a thousand frames per pass,
// and is stopped by the stop time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "play/play.h"
#include "program/run_setup.h"

namespace {

struct Stopped {};
struct RoomBegun {};

constexpr int framesPerPass = 1000;

// The start-up reads HS.DAT in the current directory and writes the default
// table when there is none: the run plays in a scratch directory of its own.
class ScratchDirectory {
public:
    ScratchDirectory() : home_(std::filesystem::current_path()) {
        std::string name = (std::filesystem::temp_directory_path() / "zeb-bench-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) return;
        path_ = name;
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        if (path_.empty()) return;
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(path_);
    }
    bool made() const { return !path_.empty(); }

private:
    std::filesystem::path home_;
    std::filesystem::path path_;
};

void playFrame(benchmark::State& state) {
    ScratchDirectory scratch;
    auto run = std::make_unique<zeb::Run>();
    run->setup.startLevel = 5;
    run->setup.startRoom = 1;
    run->setup.control = zeb::StartControl::keyboard;
    zeb::RunProblem problem;
    if (!scratch.made() || !zeb::prepareRun(*run, problem)) {
        state.SkipWithError("the run could not be set up");
        return;
    }
    zeb::GameState& g = run->game;
    zeb::Machine& m = run->machine;
    m.onEnd = [](zeb::Machine&, int) { throw Stopped{}; };
    // Played through the start-up and the halftime show up to room 1's first
    // frame; the passes below take the frame loop over from there.
    m.onFrame = [](zeb::Machine&, bool) { throw RoomBegun{}; };
    try {
        zeb::playRun(*run);
    } catch (const RoomBegun&) {
    }
    m.onFrame = nullptr;
    g.heroDx = 1;  // walks along the floor, turning at the screen's edges

    const std::int64_t pass = framesPerPass * m.frameUs;
    for (auto _ : state) {
        g.oxygenTicks = 0;
        m.stopAtUs = m.clockUs + pass - zeb::usPerCount;
        try {
            zeb::playRoom(g, m, 0);
            state.SkipWithError("the room ended");
            break;
        } catch (const Stopped&) {
        }
    }
    state.counters["frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * framesPerPass,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(playFrame)->Unit(benchmark::kMillisecond);

}  // namespace
