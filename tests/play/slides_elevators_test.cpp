// Room 2's slides and room 3's elevators, driven handler by handler on the
// real room drawings.
#include <gtest/gtest.h>

#include <string>

#include "play/devices_fixture.h"
#include "play/play.h"
#include "support/run_zeb.h"

using namespace zeb;
using zebtest::DeviceRoom;

namespace {

// Slides until Zeb stands again; returns the number of slide frames.
int slideToTheEnd(DeviceRoom& r) {
    int frames = 0;
    while (r.g.heroState == 4 && frames < 300) {
        slideStep(r.g, r.m);
        ++frames;
    }
    return frames;
}

// One frame of room 3 as far as the elevator is concerned.
void elevatorFrame(DeviceRoom& r) {
    elevatorHook(r.g, r.m);
    if (r.g.heroState == 6) rideStep(r.g, r.m);
}

}  // namespace

TEST(Slides, VerticalSlideDropsZebStraightOntoThePlatformBelow) {
    DeviceRoom r;
    r.drawRealRoom(2);
    // The slide 211, 126, 43, 0 starts on the platform at row 125 and ends
    // above the platform 208-218 at row 171.
    r.placeHero(208, 113);
    r.g.heroDx = 1;
    HookResult h = slideHook(r.g, r.m);
    EXPECT_FALSE(h.skipRobotMove);
    EXPECT_FALSE(leavesRoom(h.leave));
    EXPECT_EQ(r.g.heroState, 4);
    EXPECT_EQ(r.g.heroDx, 0);

    EXPECT_EQ(slideToTheEnd(r), 171 - 125);
    EXPECT_EQ(r.g.heroState, 0);
    EXPECT_EQ(r.g.heroX, 208);
    EXPECT_EQ(r.g.heroY, 159);
    // Drawn where he stands (his head beside the slide's line), and nothing
    // left behind.
    EXPECT_EQ(r.px(210, 159), 3);
    EXPECT_EQ(r.px(210, 113), 0);
}

TEST(Slides, DiagonalSlideEndsOnTheFloorAndZebWalksOnUnderTheKeyboard) {
    DeviceRoom r;
    r.drawRealRoom(2);
    // The slide 30, 127, 62, 1 runs down to the right from the platform at
    // row 126 to the floor at row 191.
    r.placeHero(27, 114);
    slideHook(r.g, r.m);
    ASSERT_EQ(r.g.heroState, 4);
    EXPECT_EQ(r.g.heroDx, 1);

    EXPECT_EQ(slideToTheEnd(r), 191 - 126);
    EXPECT_EQ(r.g.heroX, 92);
    EXPECT_EQ(r.g.heroY, 179);
    EXPECT_EQ(r.g.heroDx, 1);

    // No key: the walk goes on in the slide's direction.
    r.g.controlMode = 1;
    r.g.key = "";
    controlStep(r.g, r.m);
    EXPECT_EQ(r.g.heroX, 93);
    EXPECT_EQ(r.g.heroState, 0);
}

TEST(Slides, ABarWithNoLineBelowKeepsTheStepAndSkipsTheRobots) {
    DeviceRoom r;
    drawLine(r.m.screen, 40, 100, 90, 100, 3);
    drawLine(r.m.screen, 60, 101, 64, 101, 2);
    r.placeHero(58, 88);
    r.g.heroDx = -1;
    HookResult h = slideHook(r.g, r.m);
    EXPECT_TRUE(h.skipRobotMove);
    EXPECT_EQ(r.g.heroState, 4);
    EXPECT_EQ(r.g.heroDx, -1);
}

TEST(Slides, OnlyAHeroOnTheGroundIsTaken) {
    DeviceRoom r;
    r.drawRealRoom(2);
    for (float state : {1.0f, 2.0f, 3.0f}) {
        r.g.heroX = 208;
        r.g.heroY = 113;
        r.g.heroState = state;
        r.g.heroDx = 1;
        HookResult h = slideHook(r.g, r.m);
        EXPECT_FALSE(h.skipRobotMove);
        EXPECT_EQ(r.g.heroState, state);
        EXPECT_EQ(r.g.heroDx, 1);
    }
}

TEST(Slides, KeysTypedWhileSlidingAreLost) {
    DeviceRoom r;
    r.drawRealRoom(2);
    r.placeHero(208, 113);
    slideHook(r.g, r.m);
    pushKey(r.m.input, "M", 1);
    slideStep(r.g, r.m);
    EXPECT_FALSE(keyWaiting(r.m));
    EXPECT_EQ(r.g.heroX, 208);
}

TEST(Elevators, MiddleShaftCarriesZebFromTheTopPlatformToTheFloor) {
    DeviceRoom r;
    r.drawRealRoom(3);
    // Standing on the platform 66-154 at row 67, his centre column at 154.
    r.placeHero(151, 55);
    int frames = 0;
    while (r.g.heroY < 178 && frames < 500) {
        elevatorFrame(r);
        ++frames;
    }
    EXPECT_EQ(frames, 123);
    EXPECT_EQ(r.g.shaftCentreX, 160);
    EXPECT_EQ(r.g.heroX, 151);
    // At the bottom the ride stops and he stays in the shaft, riding nothing.
    for (int k = 0; k < 5; ++k) elevatorFrame(r);
    EXPECT_EQ(r.g.heroY, 178);
    EXPECT_EQ(r.g.elevatorDir, 0);
    EXPECT_EQ(r.g.heroState, 6);
}

TEST(Elevators, AnUpShaftStopsAt54) {
    DeviceRoom r;
    r.drawRealRoom(3);
    r.placeHero(57, 100);  // centre column 60, in the left shaft
    r.g.heroState = 3;     // climbing into it is enough
    for (int k = 0; k < 60; ++k) elevatorFrame(r);
    EXPECT_EQ(r.g.heroY, 54);
    EXPECT_EQ(r.g.elevatorDir, 0);
    EXPECT_EQ(r.g.shaftCentreX, 60);
}

TEST(Elevators, SteppingSidewaysOutOfTheShaftStartsAStraightFall) {
    DeviceRoom r;
    r.drawRealRoom(3);
    r.placeHero(151, 55);
    r.g.key = "";
    elevatorFrame(r);  // boards: centre column 154, 8 pixels of drift to 168
    // End and PgDn move nothing while riding; every Right arrow one pixel.
    const std::string keys[] = {"O", "Q", " "};
    for (const std::string& k : keys) {
        r.g.key = k;
        elevatorFrame(r);
        EXPECT_EQ(r.g.heroX, 151);
    }
    r.g.key.assign(1, 'M');
    for (int k = 0; k < 14; ++k) elevatorFrame(r);
    EXPECT_EQ(r.g.heroX, 165);  // centre 168: still riding
    EXPECT_EQ(r.g.heroState, 6);
    elevatorFrame(r);
    EXPECT_EQ(r.g.heroX, 166);
    EXPECT_EQ(r.g.heroState, 1);
    EXPECT_EQ(r.g.fallHeight, 0);
    EXPECT_EQ(r.g.heroDx, 0);
    EXPECT_EQ(r.g.heroY, 55 + 19);
    // A falling hero is not taken again, though he is inside the shaft's bounds.
    r.g.heroX = 155;
    elevatorHook(r.g, r.m);
    EXPECT_EQ(r.g.heroState, 1);
}

TEST(Elevators, AStaleStickPushedLeftDriftsZebOutOfTheShaft) {
    DeviceRoom r;
    r.drawRealRoom(3);
    r.g.controlMode = 0;  // no stick: it reads 0, pushed left
    r.placeHero(151, 55);
    elevatorFrame(r);
    elevatorFrame(r);
    EXPECT_EQ(r.g.heroState, 6);
    elevatorFrame(r);
    EXPECT_EQ(r.g.heroX, 148);  // centre 151, more than 8 left of 160
    EXPECT_EQ(r.g.heroState, 1);
}

TEST(Elevators, BoardingBoundsAndHeights) {
    struct Case {
        float heroX, heroY, heroState;
        bool taken;
        float dir, centre;
    };
    const Case cases[] = {
        {150, 100, 0, false, 0, 0},    // centre 153: on the bound, not inside
        {151, 100, 0, true, 1, 160},   // centre 154
        {163, 100, 2, true, 1, 160},   // centre 166, jumping
        {164, 100, 0, false, 0, 0},    // centre 167
        {51, 100, 3, true, -1, 60},    // left shaft, climbing
        {251, 100, 0, true, -1, 260},  // right shaft
        {57, 54, 0, false, 0, 0},      // above the shafts' range
        {57, 55, 0, true, -1, 60},
        {57, 177, 0, true, -1, 60},  // a jump off the floor lifted him one pixel
        {57, 178, 0, false, 0, 0},   // on the room's floor
        {57, 100, 1, false, 0, 0},   // falling
    };
    for (const Case& c : cases) {
        DeviceRoom r;
        r.g.heroX = c.heroX;
        r.g.heroY = c.heroY;
        r.g.heroState = c.heroState;
        HookResult h = elevatorHook(r.g, r.m);
        EXPECT_FALSE(h.skipRobotMove);
        EXPECT_EQ(r.g.heroState == 6, c.taken) << c.heroX << "," << c.heroY;
        if (c.taken) {
            EXPECT_EQ(r.g.elevatorDir, c.dir) << c.heroX << "," << c.heroY;
            EXPECT_EQ(r.g.shaftCentreX, c.centre) << c.heroX << "," << c.heroY;
        }
    }
}

TEST(Elevators, AJumpOffTheFloorInsideAnUpShaftIsTakenAndRidesToTheTop) {
    auto frameAt = [](int n) { return std::to_string(35 * (n - 1)); };
    // Keyboard, room 3 by its start code: Zeb walks left from 283 to 258
    // (centre 261, in the right shaft), stops and jumps in frame 28.
    std::string script = "0 key C\n0 key Z\n0 key E\n0 key B\n0 key 3\n0 key P\n0 key 1\n" +
                         frameAt(2) + " key Left\n" + frameAt(27) + " key Down\n" + frameAt(28) +
                         " key Space\n";
    for (int n = 160; n <= 167; ++n) script += frameAt(n) + " key Right\n";

    struct Expect {
        int frame;
        float heroX, heroY, heroState, elevatorDir;
    };
    const Expect expects[] = {
        {29, 258, 177, 2, 0},   // lifted one pixel, still jumping
        {30, 258, 176, 6, -1},  // taken, and the first ride step
        {152, 258, 54, 6, -1},  // at the top
        {153, 258, 54, 6, 0},   // the ride is over, he stays in the shaft
        {166, 265, 54, 6, 0},   // each Right arrow one pixel; centre 268
        {167, 266, 54, 1, 0},   // one more and he falls from where he is
        {168, 266, 55, 0, 0},   // onto the platform beside the shaft's top
    };
    for (const Expect& e : expects) {
        zebtest::ZebRun r = zebtest::runZeb(script, {"--stop-at", frameAt(e.frame)});
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.number("room"), 3);
        EXPECT_EQ(r.number("heroX"), e.heroX) << "frame " << e.frame;
        EXPECT_EQ(r.number("heroY"), e.heroY) << "frame " << e.frame;
        EXPECT_EQ(r.number("heroState"), e.heroState) << "frame " << e.frame;
        EXPECT_EQ(r.number("elevatorDir"), e.elevatorDir) << "frame " << e.frame;
        EXPECT_EQ(r.number("shaftCentreX"), e.frame >= 30 ? 260 : 0) << "frame " << e.frame;
    }
    zebtest::ZebRun landed = zebtest::runZeb(script, {"--stop-at", frameAt(168)});
    EXPECT_EQ(landed.number("fallHeight"), 1);
    EXPECT_EQ(landed.number("lives"), 3);
}
