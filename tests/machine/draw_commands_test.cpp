/*
 * Tests for the draw-command interpreter on a graphics-mode screen. Each test places the pen, runs
 * a command string, then compares the set of lit pixels, the final pen position and the draw
 * colour against values traced by hand. The fixture rebuilds the surface before every test, so no
 * pixels or pen state carry over.
 */
#include "machine/draw_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

namespace zeb {
namespace {

using Points = std::set<std::pair<int, int>>;

class DrawCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen = std::make_unique<Surface>();
        setScreenMode(*screen, ScreenMode::graphicsMode);
    }

    // Collects every pixel whose colour is not zero, so a pixel drawn in colour 0 counts as unlit.
    Points litPixels() const {
        Points lit;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                if (pointColour(*screen, x, y) != 0) lit.insert({x, y});
        return lit;
    }

    // Sets the pen directly, so unlike setPixel it lights nothing.
    void penAt(int x, int y) {
        screen->lastPointX = x;
        screen->lastPointY = y;
    }

    std::unique_ptr<Surface> screen;
};

TEST_F(DrawCommandsTest, SpareManIconAtTheBottomEdge) {
    // Colour 0 places the pen at (182,192) without lighting it; the first G1 then draws from
    // there.
    setPixel(*screen, 182, 192, 0);
    // Traced: G1 to (181,193), R2 to (183,193), and so on through D3 to (182,199), then G1 E1 F1
    // zigzag to (181,200), (182,199), (183,200).
    drawCommands(*screen, "C3;G1;R2;D1;L2;R1;D2;L2;R4;L2;D3;G1;E1;F1");
    Points expected = {{182, 192}, {182, 195}, {182, 197}, {182, 198}};
    for (int x = 181; x <= 183; ++x) {
        expected.insert({x, 193});
        expected.insert({x, 194});
        expected.insert({x, 199});
    }
    for (int x = 180; x <= 184; ++x) expected.insert({x, 196});
    EXPECT_EQ(litPixels(), expected);
    EXPECT_EQ(screen->lastPointX, 183);
    // The pen ends on row 200 although no expected pixel lies below row 199.
    EXPECT_EQ(screen->lastPointY, 200);
    EXPECT_EQ(screen->drawColour, 3);
}

TEST_F(DrawCommandsTest, LadderSectionsDrawRailsAndRungs) {
    setPixel(*screen, 40, 20, 1);
    // The rails and rungs are retraced several times; each trace lights the same pixels, so only
    // the set of lit pixels is compared.
    drawCommands(*screen, "C1R6D3L6U3D3R6D3L6U3D3");
    Points expected;
    for (int y = 20; y <= 26; ++y) {
        expected.insert({40, y});
        expected.insert({46, y});
    }
    for (int x = 40; x <= 46; ++x)
        for (int y : {20, 23, 26}) expected.insert({x, y});
    EXPECT_EQ(litPixels(), expected);
    EXPECT_EQ(screen->lastPointX, 40);
    EXPECT_EQ(screen->lastPointY, 26);
    EXPECT_EQ(pointColour(*screen, 43, 23), 1);
}

TEST_F(DrawCommandsTest, ColourZeroWalksThePenWithoutTrace) {
    setPixel(*screen, 1, 1, 0);
    drawCommands(*screen, "C0;D11;R1");
    EXPECT_TRUE(litPixels().empty());
    EXPECT_EQ(screen->lastPointX, 2);
    EXPECT_EQ(screen->lastPointY, 12);
}

TEST_F(DrawCommandsTest, EachDirectionMovesTheStatedWay) {
    const struct {
        const char* command;
        int x, y;
        std::size_t pixels;
    } cases[] = {
        {"U", 100, 99, 2},   {"R14", 114, 100, 15}, {"D 4", 100, 104, 5}, {"L;2", 98, 100, 3},
        {"E3", 103, 97, 4},  {"F3", 103, 103, 4},   {"G3", 97, 103, 4},   {"H3", 97, 97, 4},
        {"D0", 100, 100, 1}, {"", 100, 100, 0},     {" ; ", 100, 100, 0},
    };
    for (const auto& c : cases) {
        clearScreen(*screen);
        penAt(100, 100);
        drawCommands(*screen, c.command);
        EXPECT_EQ(screen->lastPointX, c.x) << c.command;
        EXPECT_EQ(screen->lastPointY, c.y) << c.command;
        EXPECT_EQ(litPixels().size(), c.pixels) << c.command;
    }
}

TEST_F(DrawCommandsTest, LowerCaseDrawsWhatUpperCaseDraws) {
    const std::string upper = "C2;R10D5G3H2E7;C1U12L4F2";
    std::string lower = upper;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    penAt(50, 50);
    drawCommands(*screen, upper);
    const auto drawn = screen->pixels;
    const int endX = screen->lastPointX, endY = screen->lastPointY;
    clearScreen(*screen);
    penAt(50, 50);
    drawCommands(*screen, lower);
    EXPECT_EQ(screen->pixels, drawn);
    EXPECT_EQ(screen->lastPointX, endX);
    EXPECT_EQ(screen->lastPointY, endY);
    // The last C command, C1, sets the colour that is left in force.
    EXPECT_EQ(screen->drawColour, 1);
}

TEST_F(DrawCommandsTest, ColourFourOrMoreIsIgnored) {
    // C4 is dropped, so colour 2 stays in force for R1.
    drawCommands(*screen, "C2C4R1");
    EXPECT_EQ(pointColour(*screen, 161, 100), 2);
    EXPECT_EQ(screen->drawColour, 2);
}

TEST_F(DrawCommandsTest, MovesMatchDrawLineExactly) {
    penAt(300, 190);
    drawCommands(*screen, "F30");  // runs off the corner: clamped like a line
    const auto drawn = screen->pixels;
    // The pen keeps the unclipped end point even though the line runs past the screen.
    EXPECT_EQ(screen->lastPointX, 330);
    EXPECT_EQ(screen->lastPointY, 220);
    clearScreen(*screen);
    drawLine(*screen, 300, 190, 330, 220);
    EXPECT_EQ(screen->pixels, drawn);
}

using DrawCommandsDeathTest = DrawCommandsTest;

TEST_F(DrawCommandsDeathTest, UnknownLettersAndTheTextPageAreCallerErrors) {
    // The message names the whole command string; later checks match only part of it.
    EXPECT_DEATH(drawCommands(*screen, "R2X3"), "zeb: caller error: drawCommands\\(\"R2X3\"\\)");
    EXPECT_DEATH(drawCommands(*screen, "M10,10"), "unknown command 'M'");
    setScreenMode(*screen, ScreenMode::textMode80);
    EXPECT_DEATH(drawCommands(*screen, "R2"), "caller error: drawCommands.*text page");
}

}  // namespace
}  // namespace zeb
