// Speed of one frame of play: in room 1 as the game draws it, at level 5
// (the robots draw a number every turn and walk two pixels), with Zeb
// walking along the floor under keyboard control and the sound on. The real
// frame loop runs headless, a thousand frames per pass, and is stopped by
// the stop time.
#include <benchmark/benchmark.h>

#include <memory>

#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/room_data.h"

namespace {

struct Stopped {};

constexpr int framesPerPass = 1000;

void playFrame(benchmark::State& state) {
    auto g = std::make_unique<zeb::GameState>();
    auto m = std::make_unique<zeb::Machine>();
    m->onEnd = [](zeb::Machine&, int) { throw Stopped{}; };
    zeb::setScreenMode(m->screen, zeb::ScreenMode::graphicsMode);
    zeb::loadRoomTables(*g, *m);
    zeb::rewindRoomData(*g);
    g->room = 1;
    g->lives = 3;
    g->soundOn = 1;
    g->controlMode = 1;
    g->diffA = 1;
    g->diffB = 1;
    g->diffC = 2;
    g->diffD = 80;
    zeb::setUpRoom(*g, *m, 0);
    zeb::replaceActors(*g, *m, 0);
    g->heroDx = 1;  // walks along the floor, turning at the screen's edges

    const std::int64_t pass = framesPerPass * m->frameUs;
    for (auto _ : state) {
        g->oxygenTicks = 0;
        m->stopAtUs = m->clockUs + pass - zeb::usPerCount;
        try {
            zeb::playRoom(*g, *m, 0);
            state.SkipWithError("the room ended");
            break;
        } catch (const Stopped&) {
        }
    }
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * framesPerPass,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(playFrame)->Unit(benchmark::kMillisecond);

}  // namespace
