// Speed of the surface operations every frame of play leans on: the
// exclusive-or puts of the sprites, the collision reads and the lines.
#include <benchmark/benchmark.h>

#include <memory>

#include "machine/surface.h"

namespace {

std::unique_ptr<zeb::Surface> graphicsScreen() {
    auto screen = std::make_unique<zeb::Surface>();
    zeb::setScreenMode(*screen, zeb::ScreenMode::graphicsMode);
    return screen;
}

// A 7 by 12 sprite, the size of Zeb and the robots.
zeb::SpriteBlock heroSizedBlock(zeb::Surface& screen) {
    zeb::fillBox(screen, 0, 0, 6, 11, 3);
    zeb::drawLine(screen, 0, 5, 6, 5, 1);
    zeb::SpriteBlock block;
    zeb::getBlock(screen, 0, 0, 6, 11, block);
    zeb::clearScreen(screen);
    return block;
}

void putBlockHeroXor(benchmark::State& state) {
    auto screen = graphicsScreen();
    const zeb::SpriteBlock block = heroSizedBlock(*screen);
    int x = 0;
    for (auto _ : state) {
        zeb::putBlock(*screen, 100 + x, 80, block, zeb::PutAction::exclusiveOr);
        x = (x + 1) & 63;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(putBlockHeroXor);

void pointColourRead(benchmark::State& state) {
    auto screen = graphicsScreen();
    zeb::drawLine(*screen, 0, 100, 319, 100, 3);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zeb::pointColour(*screen, x, 100));
        x = (x + 7) & 511;  // some reads fall off the right edge
    }
}
BENCHMARK(pointColourRead);

void drawLineFullWidth(benchmark::State& state) {
    auto screen = graphicsScreen();
    int y = 0;
    for (auto _ : state) {
        zeb::drawLine(*screen, 0, y, 319, y, 3);
        y = (y + 1) % 200;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(drawLineFullWidth);

void drawLineFullWidthSlanted(benchmark::State& state) {
    auto screen = graphicsScreen();
    for (auto _ : state) {
        zeb::drawLine(*screen, 0, 20, 319, 180, 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(drawLineFullWidthSlanted);

}  // namespace
