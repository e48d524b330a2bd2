// The robots: the random source, the turn order, patrols and their floor
// ends, turning towards Zeb, aiming, and the beam's reach, band and trace.
#include "play/movement_fixture.h"

namespace zebtest {
namespace {

using Robots = PlayFixture;

TEST(Rnd, DrawsTheFixedSequenceFromState5) {
    GameState g;
    const double expected[] = {0.16776586, 0.17808002, 0.54380500, 0.44412762,
                               0.18816710, 0.30852669, 0.82751381, 0.81785470,
                               0.64242530, 0.46943372, 0.02374780};
    for (double value : expected) EXPECT_NEAR(rnd(g), value, 1e-8);
    EXPECT_EQ(g.rndState, 398422u);
}

TEST_F(Robots, TakeTurnsOneTwoThreeOne) {
    platform(0, 40, 319);
    platform(0, 100, 319);
    platform(0, 160, 319);
    placeRobot(1, 50, 28, 1);
    placeRobot(2, 50, 88, 1);
    placeRobot(3, 50, 148, 1);
    std::vector<int> movers;
    for (int frame = 0; frame < 4; ++frame) {
        float before[4] = {0, g.robotX[1], g.robotX[2], g.robotX[3]};
        robotUpdate(g, m);
        for (int k = 1; k <= 3; ++k)
            if (g.robotX[k] != before[k]) movers.push_back(k);
    }
    EXPECT_EQ(movers, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(g.robotTurn, 1);
    EXPECT_EQ(g.robotX[1], 52);
    // Each robot is shown where it now stands, and only there.
    EXPECT_EQ(pixel(52, 28), 3);
    EXPECT_EQ(pixel(51, 28), 0);
}

// One robot walking on the floor (100, 100)-(120, 100); its x after each turn.
struct PatrolCase {
    const char* name;
    float robotStep;
    float startX;
    std::vector<float> xs;
};

class Patrol : public PlayFixture, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(Patrol, TurnsBackWhereTheFloorEnds) {
    const PatrolCase& c = GetParam();
    platform(100, 100, 120);
    g.robotStep = c.robotStep;
    placeRobot(1, c.startX, 88, 1);
    std::vector<float> xs;
    for (std::size_t turn = 0; turn < c.xs.size(); ++turn) {
        g.robotTurn = 0;
        robotUpdate(g, m);
        xs.push_back(g.robotX[1]);
    }
    EXPECT_EQ(xs, c.xs);
}

INSTANTIATE_TEST_SUITE_P(Paces, Patrol,
                         ::testing::Values(
                             // One pixel a turn: its middle column never leaves the floor.
                             PatrolCase{"OnePixel", 1, 115, {116, 117, 116, 115}},
                             // Two pixels a turn, still looking one pixel ahead: its middle column
                             // comes to stand on column 121, one past the floor, before it turns.
                             PatrolCase{"TwoPixelsOvershootByOne", 2, 116, {118, 116, 114}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FloorColourCase {
    int colour;
    float x;  // after one turn from x = 100, walking right
};

class FloorColour : public PlayFixture, public ::testing::WithParamInterface<FloorColourCase> {};

TEST_P(FloorColour, RobotsWalkOnColoursTwoAndThreeOnly) {
    drawLine(m.screen, 90, 100, 130, 100, GetParam().colour);
    placeRobot(1, 100, 88, 1);
    robotUpdate(g, m);
    EXPECT_EQ(g.robotX[1], GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Colours, FloorColour,
                         ::testing::Values(FloorColourCase{0, 99}, FloorColourCase{1, 99},
                                           FloorColourCase{2, 101}, FloorColourCase{3, 101}));

TEST_F(Robots, FloorOffTheScreenTurnsTheRobotBack) {
    placeRobot(1, 312, 188, 1);  // the pixel under it lies below the screen
    robotUpdate(g, m);
    EXPECT_EQ(g.robotX[1], 311);
}

struct FaceCase {
    const char* name;
    float robotsTurnToHero;
    float robotX, heroX, heroY;
    float dir;  // after the turn
};

class FaceZeb : public PlayFixture, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceZeb, TurnsTowardsZebOnItsRow) {
    const FaceCase& c = GetParam();
    platform(0, 100, 319);
    g.robotsTurnToHero = c.robotsTurnToHero;
    g.heroX = c.heroX;
    g.heroY = c.heroY;
    placeRobot(1, c.robotX, 88, 1);
    robotUpdate(g, m);
    EXPECT_EQ(g.robotDir[1], c.dir);
    EXPECT_EQ(g.robotX[1], c.robotX + c.dir);
}

INSTANTIATE_TEST_SUITE_P(Rows, FaceZeb,
                         ::testing::Values(FaceCase{"ZebLeft", 1, 150, 100, 88, -1},
                                           FaceCase{"ZebRight", 1, 150, 200, 88, 1},
                                           FaceCase{"SameColumnGoesRight", 1, 150, 150, 88, 1},
                                           FaceCase{"OtherRowIgnored", 1, 150, 100, 87, 1},
                                           FaceCase{"LevelWithoutTurning", 0, 150, 100, 88, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Robots, DrawsOneNumberPerTurnOnlyOnFiringLevels) {
    platform(0, 100, 319);
    placeRobot(1, 100, 88, 1);
    placeRobot(2, 200, 88, 1);
    placeRobot(3, 250, 88, 1);
    g.heroY = 20;
    robotUpdate(g, m);
    EXPECT_EQ(g.rndState, 5u);
    g.robotsFire = 1;
    g.robotDir[2] = 4;  // aiming: a number is drawn all the same
    robotUpdate(g, m);
    GameState reference;
    rnd(reference);
    EXPECT_EQ(g.rndState, reference.rndState);
    EXPECT_EQ(g.robotDir[2], 5);
}

TEST_F(Robots, AimStartsOnALowDrawAndFiresInTheFifthTurnAfter) {
    platform(0, 100, 319);
    placeRobot(1, 100, 88, 1);
    g.heroX = 250;  // out of the beam's reach
    g.heroY = 88;
    g.robotsFire = 1;
    g.beamReach = 80;
    for (int i = 0; i < 10; ++i) rnd(g);  // the next draw is the first below 0.05
    g.robotTurn = 0;
    robotUpdate(g, m);
    EXPECT_EQ(g.robotDir[1], 3);
    EXPECT_EQ(g.robotX[1], 100);  // standing still while it aims
    g.robotsFire = 0;
    const std::int64_t before = m.clockUs;
    for (int turn = 1; turn <= 4; ++turn) {
        g.robotTurn = 0;
        robotUpdate(g, m);
        EXPECT_EQ(g.robotDir[1], 3 + turn);
    }
    EXPECT_EQ(m.clockUs, before);  // no beam yet
    g.robotTurn = 0;
    EXPECT_FALSE(leavesRoom(robotUpdate(g, m)));
    EXPECT_EQ(m.clockUs - before, 16 * 16 * usPerCount);  // the beam's 16 drawings
    EXPECT_EQ(g.robotDir[1], 1);                          // walking again, facing Zeb
    EXPECT_EQ(g.robotX[1], 100);
}

// A low draw while Zeb is on the robot's level sets its aim back to the
// start, also when it is already aiming: it then fires five turns after that
// draw, later than its first aim would have.
TEST_F(Robots, AimStartsAgainWhenAlreadyAiming) {
    platform(0, 100, 319);
    placeRobot(1, 100, 88, 1);
    g.heroX = 250;  // out of the beam's reach
    g.robotsFire = 1;
    g.beamReach = 80;

    // Zeb on another level: the same low draw leaves the aim going.
    g.heroY = 20;
    g.robotDir[1] = 6;
    for (int i = 0; i < 10; ++i) rnd(g);  // the next draw is the first below 0.05
    g.robotTurn = 0;
    robotUpdate(g, m);
    EXPECT_EQ(g.robotDir[1], 7);

    // Zeb on its level: the aim two turns from firing starts again.
    g.heroY = 88;
    g.rndState = 5;
    g.robotDir[1] = 6;
    for (int i = 0; i < 10; ++i) rnd(g);
    const std::int64_t before = m.clockUs;
    g.robotTurn = 0;
    robotUpdate(g, m);
    EXPECT_EQ(g.robotDir[1], 3);
    g.robotsFire = 0;
    for (int turn = 1; turn <= 4; ++turn) {
        g.robotTurn = 0;
        robotUpdate(g, m);
        EXPECT_EQ(g.robotDir[1], 3 + turn);
    }
    EXPECT_EQ(m.clockUs, before);  // no beam yet
    g.robotTurn = 0;
    robotUpdate(g, m);
    EXPECT_EQ(m.clockUs - before, 16 * 16 * usPerCount);  // the beam's 16 drawings
    EXPECT_EQ(g.robotDir[1], 1);
    EXPECT_EQ(g.robotX[1], 100);
}

// A beam fired by robot 1 at (robotX, 100); Zeb at (heroX, 100 + dy). The
// row 104 is colour 3 all along beforehand, so the beam's black trace shows.
struct BeamCase {
    const char* name;
    float beamReach;
    float robotX, heroX, dy;
    bool kills;
    int clearFrom, clearTo;
};

class Beam : public PlayFixture, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(Beam, KillsWithinItsReachAndBandAndLeavesABlackLine) {
    const BeamCase& c = GetParam();
    drawLine(m.screen, 0, 104, 319, 104, 3);
    g.beamReach = c.beamReach;
    g.robotX[1] = c.robotX;
    g.robotY[1] = 100;
    g.robotDir[1] = 7;
    g.heroX = c.heroX;
    g.heroY = 100 + c.dy;
    Step s = robotUpdate(g, m);
    EXPECT_EQ(s.run, c.kills ? caughtDeath : nullptr);
    EXPECT_EQ(g.beamCapped, c.kills || c.dy != 0 ? 0 : 1);
    EXPECT_EQ(g.beamColour, 3);
    EXPECT_EQ(pixel(c.clearFrom - 1, 104), 3);
    for (int x = c.clearFrom; x <= c.clearTo; ++x) ASSERT_EQ(pixel(x, 104), 0) << "x " << x;
    EXPECT_EQ(pixel(c.clearTo + 1, 104), 3);
    if (!c.kills) {
        EXPECT_EQ(g.robotDir[1], c.robotX > c.heroX ? -1 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Reach, Beam,
                         ::testing::Values(
                             // Level 5: from the left it starts after the robot and ends on Zeb's
                             // left column; from the right it ends just right of his sprite.
                             BeamCase{"Level5LeftAt80Kills", 80, 100, 180, 0, true, 107, 180},
                             BeamCase{"Level5LeftAt81IsCut", 80, 100, 181, 0, false, 107, 180},
                             BeamCase{"Level5RightAt87Kills", 80, 187, 100, 0, true, 107, 187},
                             BeamCase{"Level5RightAt88IsCut", 80, 188, 100, 0, false, 108, 188},
                             BeamCase{"Level3LeftAt60Kills", 60, 100, 160, 0, true, 107, 160},
                             BeamCase{"Level3LeftAt61IsCut", 60, 100, 161, 0, false, 107, 160},
                             BeamCase{"Level3RightAt67Kills", 60, 167, 100, 0, true, 107, 167},
                             BeamCase{"Level3RightAt68IsCut", 60, 168, 100, 0, false, 108, 168},
                             // A robot 4 to 6 pixels right of Zeb: the length comes out as the
                             // distance, and the flash runs from the robot rightwards, away from
                             // him; the row band kills him all the same.
                             BeamCase{"Right4FiresAwayAndKills", 80, 104, 100, 0, true, 104, 108},
                             BeamCase{"Right6FiresAwayAndKills", 80, 106, 100, 0, true, 106, 112},
                             BeamCase{"ThreeRowsAboveKills", 80, 100, 150, -3, true, 107, 150},
                             BeamCase{"FourRowsAboveMisses", 80, 100, 150, -4, false, 107, 150},
                             BeamCase{"FiveRowsBelowKills", 80, 100, 150, 5, true, 107, 150},
                             BeamCase{"SixRowsBelowMisses", 80, 100, 150, 6, false, 107, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zebtest
