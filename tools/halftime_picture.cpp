// A picture of a halftime show for the README. Reaching a halftime in the
// program takes finishing room 5, which no short script does, so this runs
// the game headless from its start-up straight into the show of the level,
// as a game begun at the next level enters it, and photographs the show
// when it has run for the given time.
//   zeb_halftime_picture LEVEL COUNTS FILE   writes FILE and its -4x3 picture
// The game reads (or makes) HS.DAT in the current directory, as it always does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/machine.h"
#include "screenshot/screenshot.h"
#include "program/run_setup.h"

namespace {

using namespace zeb;

Run run;
std::string scaledPicture;
std::int64_t showCountsUs = 0;
std::int64_t showStartUs = -1;  // -1: the show has not begun
const char* levelText = "";

// The stop time is counted from the show's first wait; the show is over when
// the next room begins, and a later time would show room 1, so the tool says
// when the show ended instead.
Backend watching = headlessBackend;
void watchShow(Machine& m, std::int64_t toUs) {
    const bool inShow = std::string_view(run.game.screen) == "halftime";
    if (inShow && showStartUs < 0) {
        showStartUs = m.clockUs;
        m.stopAtUs = showStartUs + showCountsUs;
    }
    if (!inShow && showStartUs >= 0) {
        std::fprintf(stderr, "zeb_halftime_picture: the show of level %s ends at %lld counts\n",
                     levelText, static_cast<long long>((m.clockUs - showStartUs) / usPerCount));
        std::remove(run.setup.screenshot);  // opened at the start, never written
        std::remove(run.setup.screenshotScaled);
        std::exit(1);
    }
    headlessBackend.advance(m, toUs);
}

}  // namespace

int main(int argc, char** argv) {
    const int level = argc == 4 ? std::atoi(argv[1]) : 0;
    if (level < 1) {
        std::fprintf(stderr, "usage: zeb_halftime_picture LEVEL COUNTS FILE\n");
        return 2;
    }
    levelText = argv[1];
    showCountsUs = std::atoll(argv[2]) * usPerCount;
    run.setup.startLevel = level + 1;
    run.setup.screenshot = argv[3];
    scaledPicture = scaledShotName(argv[3]);
    run.setup.screenshotScaled = scaledPicture.c_str();
    run.setup.writeScreenshot = writeScreenshotFiles;
    RunProblem problem;
    if (!prepareRun(run, problem)) {
        std::fprintf(stderr, "%s\n", problem.message.c_str());
        return problem.status;
    }
    watching.advance = watchShow;
    run.machine.backend = &watching;
    run.machine.onEnd = [](Machine&, int status) { std::exit(finishRun(run, status)); };
    playRun(run);
}
