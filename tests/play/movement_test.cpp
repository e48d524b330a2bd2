// Zeb's movement handlers on small hand-drawn rooms: walking under keyboard
// and joystick, the edge turns, the step up, the jump's arc, falls and their
// deaths, and climbing ladders, with the movement sounds.
#include "play/movement_fixture.h"

namespace zebtest {
namespace {

using Movement = PlayFixture;

// ---------------------------------------------------------------------------
// Walking under the keyboard: one key per frame, heroX after every frame.

struct KeyWalkCase {
    const char* name;
    float startX;
    std::vector<std::string> keys;
    std::vector<float> xs;
    float endDx;
};

class KeyboardWalk : public PlayFixture, public ::testing::WithParamInterface<KeyWalkCase> {};

TEST_P(KeyboardWalk, MovesOnePixelPerFrameAsTheKeysSay) {
    const KeyWalkCase& c = GetParam();
    platform(0, 100, 319);
    placeHero(c.startX, 88);
    std::vector<float> xs;
    for (const std::string& key : c.keys) {
        g.key = key;
        EXPECT_FALSE(leavesRoom(controlStep(g, m)));
        xs.push_back(g.heroX);
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(g.heroDx, c.endDx);
    EXPECT_EQ(g.heroY, 88);
    EXPECT_EQ(g.heroState, 0);
    EXPECT_TRUE(heroShownAt(roundValue(g.heroX), 88));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardWalk,
    ::testing::Values(KeyWalkCase{"RightKeepsWalking", 50, {"M", "", ""}, {51, 52, 53}, 1},
                      KeyWalkCase{"LeftKeepsWalking", 50, {"K", "", ""}, {49, 48, 47}, -1},
                      KeyWalkCase{"EndIsOnePixelLeft", 50, {"O", "", ""}, {49, 49, 49}, 0},
                      KeyWalkCase{"PgDnIsOnePixelRight", 50, {"Q", ""}, {51, 51}, 0},
                      KeyWalkCase{"AnyOtherKeyStops", 50, {"M", "", "Z", ""}, {51, 52, 52, 52}, 0},
                      KeyWalkCase{"UpWithNoLadderStops", 50, {"M", "H", ""}, {51, 51, 51}, 0},
                      KeyWalkCase{"DownWithNoLadderStops", 50, {"K", "P", ""}, {49, 49, 49}, 0},
                      KeyWalkCase{"NoKeyStandsStill", 50, {"", ""}, {50, 50}, 0},
                      KeyWalkCase{"TurnsAtTheLeftEdge", 2, {"K", "", "", ""}, {1, 2, 3, 4}, 1},
                      KeyWalkCase{"TurnsAtTheRightEdge", 311, {"M", "", ""}, {312, 311, 310}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Movement, SpaceStartsAJumpWithoutMovingAndKeepsTheWalk) {
    platform(0, 100, 319);
    placeHero(50, 88);
    g.heroDx = 1;
    g.key = " ";
    controlStep(g, m);
    EXPECT_EQ(g.heroState, 2);
    EXPECT_EQ(g.j, 0);
    EXPECT_EQ(g.heroDx, 1);
    EXPECT_EQ(g.heroX, 50);
}

TEST_F(Movement, WalksUpAOnePixelRiseAndThroughATwoPixelStep) {
    platform(0, 100, 150);
    platform(151, 99, 200);  // one row higher
    platform(201, 97, 250);  // two rows higher again
    placeHero(146, 88);
    g.heroDx = 1;
    std::vector<float> ys;
    for (int frame = 0; frame < 60; ++frame) {
        controlStep(g, m);
        ys.push_back(g.heroY);
    }
    // Column 151 is reached at heroX 148 (second frame): up one row there.
    EXPECT_EQ(ys[0], 88);
    EXPECT_EQ(ys[1], 87);
    EXPECT_EQ(g.heroY, 87);  // the two-row step is walked through
    EXPECT_EQ(g.heroX, 206);
}

// ---------------------------------------------------------------------------
// Joystick control

TEST_F(Movement, JoystickHeldOutwardsAlternatesAtTheEdge) {
    platform(0, 100, 319);
    placeHero(1, 88);
    joystick(0, 60);
    std::vector<float> xs;
    for (int frame = 0; frame < 4; ++frame) {
        controlStep(g, m);
        xs.push_back(g.heroX);
    }
    EXPECT_EQ(xs, (std::vector<float>{2, 1, 2, 1}));

    putBlock(m.screen, roundValue(g.heroX), 88, g.spriteHero);
    placeHero(312, 88);
    joystick(255, 60);
    xs.clear();
    for (int frame = 0; frame < 3; ++frame) {
        controlStep(g, m);
        xs.push_back(g.heroX);
    }
    EXPECT_EQ(xs, (std::vector<float>{311, 312, 311}));
}

TEST_F(Movement, JoystickWalksOnlyWhileHeldAndJumpsOnTheButton) {
    platform(0, 100, 319);
    placeHero(50, 88);
    joystick(200, 60);
    controlStep(g, m);
    EXPECT_EQ(g.heroX, 51);
    EXPECT_EQ(g.heroDx, 0);  // nothing carries over to the next frame
    joystick(60, 60);
    controlStep(g, m);
    EXPECT_EQ(g.heroX, 51);
    joystick(200, 60, true);
    controlStep(g, m);
    EXPECT_EQ(g.heroState, 2);
    EXPECT_EQ(g.heroDx, 1);  // a sideways jump, not a step
    EXPECT_EQ(g.heroX, 51);
    EXPECT_EQ(g.stickX, 200);
}

// ---------------------------------------------------------------------------
// The jump

TEST_F(Movement, LevelJumpFollowsItsArcAndLandsInStep22) {
    platform(0, 100, 319);
    placeHero(50, 88);
    g.heroState = 2;
    g.j = 0;
    g.heroDx = 1;
    pushKey(m.input, "Z", 1);  // a key typed in the jump is taken and lost
    for (int step = 1; step <= 22; ++step) {
        ASSERT_FALSE(leavesRoom(jumpStep(g, m)));
        const float expected = step <= 11 ? 88 - step : 88 - 22 + step;
        ASSERT_EQ(g.heroY, expected) << "step " << step;
        ASSERT_EQ(g.heroX, 50 + step);
        ASSERT_EQ(g.heroState, step < 22 ? 2 : 0) << "step " << step;
    }
    EXPECT_EQ(m.input.count, 0);
    EXPECT_EQ(g.heroDx, 0);
    EXPECT_TRUE(heroShownAt(72, 88));
    EXPECT_EQ(litPixels(), 320 + 318 + 54);  // the floor and one Zeb
}

TEST_F(Movement, JumpOffALedgeTurnsIntoASidewaysFallAfterStep24) {
    platform(40, 100, 60);
    placeHero(55, 88);
    g.heroState = 2;
    g.heroDx = 1;
    for (int step = 1; step <= 24; ++step) jumpStep(g, m);
    EXPECT_EQ(g.heroState, 1);
    EXPECT_EQ(g.fallHeight, 0);
    EXPECT_EQ(g.heroY, 90);  // two rows below the take-off
    EXPECT_EQ(g.heroX, 79);
    EXPECT_EQ(g.heroDy, 1);
    fallStep(g, m);
    EXPECT_EQ(g.heroX, 80);  // the fall goes on sideways
}

TEST_F(Movement, AJumpLandingInItsLastStepFallsOnePixelMore) {
    platform(40, 100, 60);
    platform(70, 102, 120);  // two rows below the take-off: reached in step 24
    placeHero(55, 88);
    g.heroState = 2;
    g.heroDx = 1;
    for (int step = 1; step <= 23; ++step) jumpStep(g, m);
    EXPECT_EQ(g.heroState, 2);
    EXPECT_EQ(g.heroY, 89);
    jumpStep(g, m);  // lands on the platform, and is handed to a fall all the same
    EXPECT_EQ(g.heroY, 90);
    EXPECT_EQ(g.heroX, 79);
    EXPECT_EQ(g.heroState, 1);
    EXPECT_EQ(g.heroDx, 0);
    EXPECT_EQ(g.fallHeight, 0);
    fallStep(g, m);  // one pixel down, onto the platform's second row
    EXPECT_EQ(g.heroState, 0);
    EXPECT_EQ(g.heroY, 91);
    EXPECT_EQ(g.heroX, 79);
    EXPECT_EQ(g.fallHeight, 1);
    // Drawn there: his head on row 91, his feet sunk into the platform's top row.
    EXPECT_EQ(pixel(82, 91), 3);
    EXPECT_EQ(pixel(82, 90), 0);
}

TEST_F(Movement, AfterASidewaysFallZebWalksOnUnderTheKeyboard) {
    platform(40, 100, 60);
    platform(0, 120, 319);
    placeHero(55, 88);
    g.heroState = 2;
    g.heroDx = 1;
    for (int step = 1; step <= 24; ++step) jumpStep(g, m);
    ASSERT_EQ(g.heroState, 1);
    int frames = 0;
    while (g.heroState == 1 && frames < 100) {
        EXPECT_FALSE(leavesRoom(fallStep(g, m)));
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(g.heroX, 97);
    EXPECT_EQ(g.heroY, 108);
    EXPECT_EQ(g.heroDx, 1);  // the landing is no key: the step goes on
    g.key = "";
    controlStep(g, m);
    EXPECT_EQ(g.heroX, 98);
    EXPECT_EQ(g.heroState, 0);
    EXPECT_TRUE(heroShownAt(98, 108));
}

TEST_F(Movement, JumpNeverRisesAboveTheTopRow) {
    placeHero(50, 2);
    g.heroState = 2;
    for (int step = 1; step <= 5; ++step) jumpStep(g, m);
    EXPECT_EQ(g.heroY, 0);
}

TEST_F(Movement, JumpBelowRow180IsLostWithZebErasedWhereHeWas) {
    placeHero(50, 180);
    g.heroState = 2;
    g.j = 12;
    Step s = jumpStep(g, m);
    EXPECT_EQ(s.run, fellOffDeath);
    EXPECT_EQ(g.heroY, 180);
    EXPECT_EQ(litPixels(), 0);
}

// ---------------------------------------------------------------------------
// Falling

struct DropCase {
    int rows;
    bool fatal;
};

class Drop : public PlayFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, LandingAfter28RowsOrMoreIsFatal) {
    const DropCase& c = GetParam();
    platform(0, 20 + 12 + c.rows, 319);
    placeHero(100, 20);
    g.heroState = 1;
    g.fallHeight = 0;
    Step s = frameGoesOn;
    int frames = 0;
    while (g.heroState == 1 && !leavesRoom(s) && frames < 100) {
        s = fallStep(g, m);
        ++frames;
    }
    EXPECT_EQ(frames, c.rows);
    EXPECT_EQ(g.fallHeight, c.rows);
    EXPECT_EQ(g.heroState, 0);
    EXPECT_EQ(s.run, c.fatal ? fatalFallDeath : nullptr);
    // Zeb is drawn on the landing spot either way.
    EXPECT_TRUE(heroShownAt(100, 20 + c.rows));
}

INSTANTIATE_TEST_SUITE_P(Heights, Drop, ::testing::Values(DropCase{27, false}, DropCase{28, true}));

struct FellOffCase {
    float heroDy;  // as the fall found it: +1 after a jump, 0 after a joystick walk
    float lastY;
};

class FellOff : public PlayFixture, public ::testing::WithParamInterface<FellOffCase> {};

TEST_P(FellOff, FallBelowThePlayAreaIsLostWithZebErased) {
    placeHero(100, 170);
    g.heroState = 1;
    g.heroDy = GetParam().heroDy;
    Step s = frameGoesOn;
    for (int frames = 0; frames < 30 && !leavesRoom(s); ++frames) s = fallStep(g, m);
    EXPECT_EQ(s.run, fellOffDeath);
    EXPECT_EQ(g.heroY, GetParam().lastY);
    EXPECT_EQ(litPixels(), 0);
}

INSTANTIATE_TEST_SUITE_P(AfterJumpOrWalk, FellOff,
                         ::testing::Values(FellOffCase{1, 180}, FellOffCase{0, 181}));

TEST_F(Movement, FallMovesBeforeItTurnsAtTheEdge) {
    placeHero(1, 50);
    g.heroState = 1;
    g.heroDx = -1;
    fallStep(g, m);
    EXPECT_EQ(g.heroX, 0);
    EXPECT_EQ(g.heroDx, 1);
    fallStep(g, m);
    EXPECT_EQ(g.heroX, 1);
}

// ---------------------------------------------------------------------------
// Ladders: a floor at row 150, a platform at row 100 and a ladder between
// them, as the room drawing makes one (top rung on the platform's second
// row, bottom rung 13 rows above the floor).

class Ladder : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        platform(0, 150, 319);
        platform(0, 100, 319);
        ladder(40, 101, 137);
    }
    // Runs climb frames until Zeb stands again; returns the number of frames.
    int climbUntilStanding() {
        int frames = 0;
        while (g.heroState == 3 && frames < 200) {
            EXPECT_FALSE(leavesRoom(climbStep(g, m)));
            ++frames;
        }
        return frames;
    }
};

TEST_F(Ladder, KeyboardUpClimbsAllTheWayFromOnePress) {
    placeHero(40, 138);
    g.heroDx = 1;
    g.key = "H";
    controlStep(g, m);
    EXPECT_EQ(g.heroState, 3);
    EXPECT_EQ(g.heroDy, -1);
    EXPECT_EQ(g.heroY, 138);  // the climb starts in the next frame
    g.key = "";
    EXPECT_EQ(climbUntilStanding(), 50);
    EXPECT_EQ(g.heroY, 88);
    EXPECT_EQ(g.heroDx, 0);
    EXPECT_TRUE(heroShownAt(40, 88));
}

TEST_F(Ladder, KeyboardDownClimbsToTheFloor) {
    placeHero(40, 88);
    g.key = "P";
    controlStep(g, m);
    EXPECT_EQ(g.heroState, 3);
    EXPECT_EQ(g.heroDy, 1);
    g.key = "";
    EXPECT_EQ(climbUntilStanding(), 50);
    EXPECT_EQ(g.heroY, 138);
}

TEST_F(Ladder, AnyOtherKeyStopsZebOnTheLadder) {
    placeHero(40, 120);
    g.heroState = 3;
    g.heroDy = -1;
    g.key = " ";
    climbStep(g, m);
    EXPECT_EQ(g.heroY, 120);
    EXPECT_EQ(g.heroState, 3);
    g.key = "";
    climbStep(g, m);
    EXPECT_EQ(g.heroY, 120);
    g.key = "P";
    climbStep(g, m);
    EXPECT_EQ(g.heroY, 121);
}

TEST_F(Ladder, JoystickCentredUpClimbsTheFirstRowAtOnce) {
    placeHero(40, 138);
    joystick(60, 0);
    g.fallHeight = 5;
    controlStep(g, m);
    EXPECT_EQ(g.heroState, 3);
    EXPECT_EQ(g.fallHeight, 0);
    EXPECT_EQ(g.heroY, 137);
    EXPECT_EQ(climbUntilStanding(), 49);
    EXPECT_EQ(g.heroY, 88);
}

TEST_F(Ladder, JoystickCentredDownClimbsDownAndStopsWhenCentred) {
    placeHero(40, 88);
    joystick(60, 255);
    controlStep(g, m);
    EXPECT_EQ(g.heroY, 89);
    climbStep(g, m);
    EXPECT_EQ(g.heroY, 90);
    joystick(60, 60);
    climbStep(g, m);
    EXPECT_EQ(g.heroY, 90);
    EXPECT_EQ(g.heroState, 3);
}

TEST_F(Ladder, JoystickPushedDiagonallyWalksInstead) {
    placeHero(40, 138);
    joystick(0, 0);
    controlStep(g, m);
    EXPECT_EQ(g.heroState, 0);
    EXPECT_EQ(g.heroX, 39);
    EXPECT_EQ(g.heroY, 138);
}

// The climb keeps Zeb on the screen: he stops at the top edge, goes on below
// the play area as long as his whole sprite is on the screen (heroY 188 at
// most), and the step that would take it past the bottom edge is lost like a
// fall, with Zeb erased where he was.
struct ClimbEdgeCase {
    const char* name;
    bool joystick;
    float startY;
    float dy;
    float endY;
    bool lost;
};

class ClimbEdge : public PlayFixture, public ::testing::WithParamInterface<ClimbEdgeCase> {};

TEST_P(ClimbEdge, KeepsTheSpriteOnTheScreen) {
    const ClimbEdgeCase& c = GetParam();
    placeHero(100, c.startY);
    g.heroState = 3;
    if (c.joystick) joystick(60, c.dy < 0 ? 0 : 255);
    else g.heroDy = c.dy;
    Step s = climbStep(g, m);
    EXPECT_EQ(s.run, c.lost ? fellOffDeath : nullptr);
    EXPECT_EQ(g.heroY, c.endY);
    if (c.lost) {
        EXPECT_EQ(litPixels(), 0);
    } else {
        EXPECT_TRUE(heroShownAt(100, roundValue(c.endY)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ClimbEdge,
    ::testing::Values(ClimbEdgeCase{"KeyboardStopsAtTop", false, 0, -1, 0, false},
                      ClimbEdgeCase{"JoystickStopsAtTop", true, 0, -1, 0, false},
                      ClimbEdgeCase{"KeyboardReachesRow180", false, 179, 1, 180, false},
                      ClimbEdgeCase{"KeyboardGoesOnBelowRow180", false, 180, 1, 181, false},
                      ClimbEdgeCase{"JoystickGoesOnBelowRow180", true, 180, 1, 181, false},
                      ClimbEdgeCase{"KeyboardReachesTheBottomEdge", false, 187, 1, 188, false},
                      ClimbEdgeCase{"JoystickReachesTheBottomEdge", true, 187, 1, 188, false},
                      ClimbEdgeCase{"KeyboardUpFromTheBottomEdge", false, 188, -1, 187, false},
                      ClimbEdgeCase{"KeyboardLostPastTheBottomEdge", false, 188, 1, 188, true},
                      ClimbEdgeCase{"JoystickLostPastTheBottomEdge", true, 188, 1, 188, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Movement sounds: on the first robot's beat, and only with the sound on.

struct SoundCase {
    const char* name;
    float robotTurn;
    float soundOn;
    int climbDir;  // 0: a walking step
    std::vector<int> tones;
};

class MovementSound : public PlayFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MovementSound, PlaysOnTheBeatOnly) {
    const SoundCase& c = GetParam();
    platform(0, 100, 319);
    placeHero(50, 80);
    g.robotTurn = c.robotTurn;
    g.soundOn = c.soundOn;
    if (c.climbDir == 0) {
        g.heroDx = 1;
        walkStep(g, m);
    } else {
        g.heroState = 3;
        g.heroDy = static_cast<float>(c.climbDir);
        climbStep(g, m);
        joystick(60, c.climbDir < 0 ? 0 : 255);
        climbStep(g, m);
    }
    EXPECT_EQ(heardTones(), c.tones);
}

INSTANTIATE_TEST_SUITE_P(Beats, MovementSound,
                         ::testing::Values(SoundCase{"Footstep", 1, 1, 0, {40}},
                                           SoundCase{"NoFootstepOffTheBeat", 2, 1, 0, {}},
                                           SoundCase{"NoFootstepWithSoundOff", 1, -2, 0, {}},
                                           SoundCase{"ClimbUp", 1, 1, -1, {550, 550}},
                                           SoundCase{"ClimbDown", 1, 1, 1, {500, 500}},
                                           SoundCase{"NoClimbToneOffTheBeat", 3, 1, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zebtest
