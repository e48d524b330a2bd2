#include <gtest/gtest.h>

#include <string>

#include "shell/shell_scripts.h"
#include "support/run_zeb.h"

namespace {

using zebtest::expectText;
using zebtest::runZeb;

// The title begins when the reading time of the instructions is up, and
// each step of the animation takes 50 counts.
constexpr int titleStart = 10000;
constexpr int stepCounts = 50;

TEST(Title, DrawsTheSceneAndTheMenuLines) {
    const auto r = runZeb("", {"--stop-at", std::to_string(titleStart)});
    EXPECT_EQ(r.text("screen"), "title");
    expectText(r, 1, 20, "Brumbel");
    expectText(r, 2, 22, "Zeb");
    expectText(r, 20, 10, "P   -  Play game");
    expectText(r, 21, 10, "S   -  Play Sound on ");
    expectText(r, 22, 10, "C   -  Joystick Control");
    expectText(r, 23, 10, "V   -  Veiw High Scores");
    expectText(r, 24, 8, "`esc' -  Exit to DOS");
    const struct {
        int x, y, colour;
    } pixels[] = {
        {12, 60, 3},   {13, 61, 3},   {12, 61, 0},
        {50, 61, 2},   {77, 88, 2},   {83, 88, 2},
        {130, 90, 3},  {131, 90, 3},  {145, 90, 3},
        {145, 91, 3},  {144, 91, 0},  {146, 90, 0},
        {280, 90, 3},  {251, 91, 1},  {257, 112, 1},
        {254, 112, 1}, {254, 113, 0}, {20, 120, 3},
        {280, 120, 3}, {0, 120, 2},  // the tube is drawn over the floor
        {0, 40, 2},    {15, 100, 2},  {53, 146, 3},
        {258, 198, 3}, {100, 150, 0}, {33, 48, 3},  // Zeb's head at (30,48)
    };
    for (const auto& p : pixels) EXPECT_EQ(r.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

struct LapPoint {
    int steps;
    float heroX, heroY, moverX1;
};

class TitleLap : public ::testing::TestWithParam<LapPoint> {};

TEST_P(TitleLap, ZebWalksTheRoute) {
    const LapPoint p = GetParam();
    const auto r = runZeb("", {"--stop-at", std::to_string(titleStart + p.steps * stepCounts)});
    EXPECT_EQ(r.text("screen"), "title");
    EXPECT_EQ(r.number("heroX"), p.heroX);
    EXPECT_EQ(r.number("heroY"), p.heroY);
    EXPECT_EQ(r.number("moverX1"), p.moverX1);
    // Zeb and the moving platform are drawn where the state says.
    EXPECT_EQ(r.pixel(static_cast<int>(p.heroX) + 3, static_cast<int>(p.heroY)), 3);
    EXPECT_EQ(r.pixel(static_cast<int>(p.moverX1) + 7, 90), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TitleLap,
    ::testing::Values(LapPoint{60, 90, 78, 131},     // down the slide, on the middle platform
                      LapPoint{150, 180, 78, 176},   // riding the platform, 4 pixels behind him
                      LapPoint{300, 202, 108, 185},  // back along the floor
                      LapPoint{583, 29, 48, 131},    // out of the tube; the platform jumped back
                      LapPoint{584, 30, 48, 131},    // one lap: where he began
                      LapPoint{1168, 30, 48, 131}));

TEST(Title, TheJoystickButtonDoesNothingThere) {
    const auto r = runZeb("0 button down\n", {"--stop-at", std::to_string(titleStart + 500)});
    EXPECT_EQ(r.text("screen"), "title");
    EXPECT_EQ(r.number("heroX"), 40);
}

TEST(Title, AKeyFreezesTheSceneUnderTheMenu) {
    const std::string script = std::to_string(titleStart + 30 * stepCounts) + " key S\n";
    const auto r = runZeb(script, {"--stop-at", "20000"});
    EXPECT_EQ(r.text("screen"), "menu");
    EXPECT_EQ(r.number("heroX"), 60);  // 30 steps, then the key
    EXPECT_EQ(r.number("heroY"), 58);
    EXPECT_EQ(r.number("soundOn"), -2);
    expectText(r, 21, 10, "S   -  Play Sound off");
    EXPECT_EQ(r.pixel(63, 58), 3);  // Zeb is still shown where he stopped
}

}  // namespace
