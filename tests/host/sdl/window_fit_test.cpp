// The window that fits: without --scale, a laptop's 1366x768 screen with a
// panel and a window manager gets the largest window that fits the
// desktop's usable area with its frame, so nothing of the picture hides
// behind the panel. A virtual X server of that size runs jwm, whose panel
// takes the bottom of the screen; the driver reads where the window and its
// frame ended up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_zeb.h"
#include "support/virtual_display.h"

namespace {

using zebtest::readFile;

struct FitCase {
    const char* name;
    const char* args;
    int width, height;  // the window's own size
};

class SdlWindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SdlWindowFit, TheDefaultScaleFitsTheUsableAreaWithTheFrame) {
    const FitCase& c = GetParam();
    const std::string dir = zebtest::makeTempDir();
    const zebtest::VirtualDisplay display("1366x768x24");
    ASSERT_TRUE(display.ready()) << display.why;
    std::string zeb = "'";
    zeb += zebtest::zebBinary();
    zeb += "' ";
    zeb += c.args;
    zeb += " 2>stderr.txt";
    const std::string cmd =
        "cd '" + dir + "' && XDG_CONFIG_HOME='" + dir + "/config' " + display.environment() +
        " SDL_AUDIODRIVER=dummy ZEB_DRIVER_WM=jwm python3 '" + zebtest::x11Driver() + "' \"" + zeb +
        "\" window geometry focus sleep:0.5 key:Escape exit:60 >driven.txt "
        "2>driver-errors.txt";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << readFile(dir + "/driver-errors.txt");

    // geometry X Y WIDTH HEIGHT FRAMELEFT FRAMERIGHT FRAMETOP FRAMEBOTTOM AREAX AREAY AREAW AREAH
    std::istringstream out(readFile(dir + "/driven.txt"));
    std::vector<long> g;
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("geometry ", 0) != 0) continue;
        std::istringstream words(line.substr(9));
        for (long v; words >> v;) g.push_back(v);
    }
    ASSERT_EQ(g.size(), 12u) << readFile(dir + "/driven.txt") << readFile(dir + "/stderr.txt");
    const long x = g[0], y = g[1], width = g[2], height = g[3];
    const long left = g[4], right = g[5], top = g[6], bottom = g[7];
    const long areaX = g[8], areaY = g[9], areaWidth = g[10], areaHeight = g[11];
    EXPECT_LT(areaHeight, 768) << "jwm's panel takes part of the screen";
    EXPECT_GT(top, 0) << "jwm puts a frame around the window";
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // The whole window, frame and all, lies inside the usable area.
    EXPECT_GE(x - left, areaX);
    EXPECT_GE(y - top, areaY);
    EXPECT_LE(x + width + right, areaX + areaWidth);
    EXPECT_LE(y + height + bottom, areaY + areaHeight) << "the bottom row hides behind the panel";
    std::filesystem::remove_all(dir);
}

// 4:3 at 3 x 240 = 720 rows fits the 768 rows of the screen but not the
// desktop without its panel once the title bar is counted: 2 x is the most.
// Square pixels at 3 x 200 = 600 rows fit with room to spare.
INSTANTIATE_TEST_SUITE_P(Laptop, SdlWindowFit,
                         ::testing::Values(FitCase{"fourByThree", "", 640, 480},
                                           FitCase{"squarePixels", "--aspect square", 960, 600}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
