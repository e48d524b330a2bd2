// A game begun at a chosen level and room by the run set-up, the soak
// driver's and the benchmark's way to the levels above 5: the real start-up,
// then the halftime show of the level below, then the chosen room. The
// machine's frame hook tells the first frame of a room from the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "play/play.h"
#include "program/run_setup.h"
#include "support/run_zeb.h"

namespace {

struct FrameBegun {};
struct Stopped {};

std::vector<bool> frames;  // firstOfRoom of every frame told, in order

struct StartCase {
    int level, room;
    bool keyboard;
    float heroX, heroY;
    // The robots of the level (level 5's above it)
    float robotsFire, robotsTurnToHero, robotStep, beamReach;
};

class RunStart : public ::testing::TestWithParam<StartCase> {
protected:
    // The start-up reads HS.DAT and writes the default table when there is none.
    void SetUp() override {
        oldDir = std::filesystem::current_path().string();
        dir = zebtest::makeTempDir();
        ASSERT_EQ(::chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(oldDir.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string oldDir, dir;
};

TEST_P(RunStart, BeginsTheChosenRoomAfterTheHalftimeOfTheLevelBelow) {
    const StartCase& c = GetParam();
    auto run = std::make_unique<zeb::Run>();
    run->setup.startLevel = c.level;
    run->setup.startRoom = c.room;
    run->setup.control = c.keyboard ? zeb::StartControl::keyboard : zeb::StartControl::joystick;
    zeb::RunProblem problem;
    ASSERT_TRUE(zeb::prepareRun(*run, problem)) << problem.message;
    zeb::Machine& m = run->machine;
    const zeb::GameState& g = run->game;
    m.onEnd = [](zeb::Machine&, int) { throw Stopped{}; };
    frames.clear();
    m.onFrame = [](zeb::Machine&, bool firstOfRoom) {
        frames.push_back(firstOfRoom);
        throw FrameBegun{};
    };
    EXPECT_THROW(zeb::playRun(*run), FrameBegun);

    EXPECT_STREQ(g.screen, "room");
    EXPECT_EQ(g.level, c.level);
    EXPECT_EQ(g.room, c.room);
    EXPECT_EQ(g.lives, 4);  // three, and one from the halftime
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.controlMode, c.keyboard ? 1 : 0);
    EXPECT_EQ(g.typedCode, "");  // the start code is used up
    EXPECT_EQ(g.nextGeometryBlock, c.room + 1);
    EXPECT_EQ(g.heroX, c.heroX);
    EXPECT_EQ(g.heroY, c.heroY);
    EXPECT_EQ(g.robotsFire, c.robotsFire);
    EXPECT_EQ(g.robotsTurnToHero, c.robotsTurnToHero);
    EXPECT_EQ(g.robotStep, c.robotStep);
    EXPECT_EQ(g.beamReach, c.beamReach);

    // The room played on: its first frame again, then two frame waits, and
    // the stop time in the third.
    m.onFrame = [](zeb::Machine&, bool firstOfRoom) { frames.push_back(firstOfRoom); };
    m.stopAtUs = m.clockUs + 3 * m.frameUs - zeb::usPerCount;
    EXPECT_THROW(zeb::playRoom(run->game, m, 0), Stopped);
    EXPECT_EQ(frames, (std::vector<bool>{true, true, false, false}));
}

INSTANTIATE_TEST_SUITE_P(Starts, RunStart,
                         ::testing::Values(StartCase{6, 3, true, 283, 178, 1, 1, 2, 80},
                                           StartCase{2, 1, false, 45, 179, 0, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return "level" + std::to_string(info.param.level) + "room" +
                                    std::to_string(info.param.room);
                         });

}  // namespace
