// A picture of a halftime show for the README. Reaching a halftime in the
// program takes finishing room 5, which no short script does, so this runs
// the real show in process, as the game enters it after room 5, and
// photographs it when the game clock reaches the given time.
//   zeb_halftime_picture LEVEL COUNTS FILE   writes FILE and its -4x3 picture
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/input.h"
#include "machine/machine.h"
#include "machine/screenshot.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/room_data.h"

namespace {

using namespace zeb;

GameState game;
Machine machine;
const char* pictureName = nullptr;
const char* levelText = "";

void photograph(Machine& m, int) {
    const std::string scaled = scaledShotName(pictureName);
    if (!writeScreenshot(m.screen, pictureName, scaled.c_str())) {
        std::fprintf(stderr, "zeb_halftime_picture: cannot write %s\n", pictureName);
        std::exit(1);
    }
    std::exit(0);
}

// The show is over when the next room begins: a later time would show
// room 1, so the tool says when the show ended instead.
Backend watching = headlessBackend;
void watchShow(Machine& m, std::int64_t toUs) {
    if (std::string_view(game.screen) != "halftime" && m.clockUs > 0) {
        std::fprintf(stderr, "zeb_halftime_picture: the show of level %s ends at %lld counts\n",
                     levelText, static_cast<long long>(m.clockUs / usPerCount));
        std::exit(1);
    }
    headlessBackend.advance(m, toUs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zeb_halftime_picture LEVEL COUNTS FILE\n");
        return 2;
    }
    levelText = argv[1];
    pictureName = argv[3];
    // As the start-up leaves it: the room exits named, graphics, palette 0,
    // sprites and tables read.
    linkRoomExits(game);
    setScreenMode(machine.screen, ScreenMode::graphicsMode);
    clearScreen(machine.screen);
    setColour(machine.screen, 0, 0);
    loadRoomTables(game, machine);
    enableStickButton(machine);
    // Room 5 of the level just finished.
    game.level = static_cast<float>(std::atoi(argv[1]));
    game.room = 5;
    game.lives = 3;
    game.soundOn = 1;
    machine.stopAtUs = std::atoll(argv[2]) * usPerCount;
    machine.onEnd = photograph;
    watching.advance = watchShow;
    machine.backend = &watching;
    runSteps(goTo(nextRoom), game, machine);
    return 1;
}
