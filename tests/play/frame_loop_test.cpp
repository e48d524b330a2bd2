// The frame loop: in-process on a hand-drawn special room (which has no room
// hook) run up to a stop time, and end to end through the real program in
// the rooms of the game. Frame n of a room entered at clock 0 starts at
// 35(n - 1), so a stop one count before 35n shows the state after frame n.
#include <algorithm>

#include "play/movement_fixture.h"
#include "support/run_zeb.h"

namespace zebtest {
namespace {

constexpr int frameCounts = 35;

class FrameLoop : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        g.room = 6;
        g.soundOn = -2;
        g.roomItemCount[6] = 20;
        for (int k = 1; k <= 3; ++k) placeRobot(k, 200 + 30 * k, 20, 1);
    }
    // Plays on until the end of frame `frames` (counted from clock 0); the
    // step that ended the room, or frameGoesOn when the stop time came first.
    // Entering the loop again goes on with the next frame, on its own start.
    Step playUntilFrame(int frames) {
        const std::int64_t period = frameCounts * usPerCount;
        m.stopAtUs = -1;
        waitUntil(m, (m.clockUs + period - 1) / period * period);
        m.stopAtUs = frames * period - usPerCount;
        try {
            return playRoom(g, m, 0);
        } catch (const RunEnded&) {
            return frameGoesOn;
        }
    }
};

TEST_F(FrameLoop, WalkingOffAnEdgeFallsStraightDownFromTheNextFrame) {
    platform(0, 100, 60);
    placeHero(55, 88);
    pushKey(m.input, "\0M", 2);  // the right arrow, cut to "M"
    playUntilFrame(3);
    EXPECT_EQ(g.key, "");
    EXPECT_EQ(g.heroX, 58);  // his centre column is now past the platform's end
    EXPECT_EQ(g.heroState, 0);
    EXPECT_EQ(g.oxygenTicks, 3);
    EXPECT_EQ(m.clockUs, (3 * frameCounts - 1) * usPerCount);
    playUntilFrame(4);
    EXPECT_EQ(g.heroState, 1);
    EXPECT_EQ(g.heroDx, 0);
    EXPECT_EQ(g.heroX, 58);
    EXPECT_EQ(g.heroY, 89);
    EXPECT_EQ(g.fallHeight, 1);
}

TEST_F(FrameLoop, TypedCapitalActsAsTheArrow) {
    platform(0, 100, 319);
    placeHero(100, 88);
    pushKey(m.input, "K", 1);
    playUntilFrame(2);
    EXPECT_EQ(g.heroX, 98);
}

// A key typed in play, as its frame reads it: a capital H, P, K, M, O or Q
// typed does what the arrow, End or PgDn key of that scan code does.
struct FrameKeyCase {
    const char* name;
    std::string bytes;
    float startX, startY;
    float heroX, heroState, heroDx, heroDy;
};

class FrameKey : public FrameLoop, public ::testing::WithParamInterface<FrameKeyCase> {};

TEST_P(FrameKey, CapitalsActAsTheArrowsEndAndPgDn) {
    const FrameKeyCase& c = GetParam();
    // A floor at row 150, a platform at row 100, a ladder between them.
    platform(0, 150, 319);
    platform(0, 100, 319);
    ladder(40, 101, 137);
    placeHero(c.startX, c.startY);
    g.heroDx = 1;  // walking right
    pushKey(m.input, c.bytes.data(), static_cast<int>(c.bytes.size()));
    playUntilFrame(1);
    EXPECT_EQ(g.heroX, c.heroX);
    EXPECT_EQ(g.heroY, c.startY);
    EXPECT_EQ(g.heroState, c.heroState);
    EXPECT_EQ(g.heroDx, c.heroDx);
    EXPECT_EQ(g.heroDy, c.heroDy);
}

using namespace std::string_literals;
const FrameKeyCase frameKeyCases[] = {
    {"TypedH", "H", 40, 138, 40, 3, 1, -1},      {"UpArrow", "\0H"s, 40, 138, 40, 3, 1, -1},
    {"TypedP", "P", 40, 88, 40, 3, 1, 1},        {"DownArrow", "\0P"s, 40, 88, 40, 3, 1, 1},
    {"TypedK", "K", 100, 88, 99, 0, -1, 0},      {"LeftArrow", "\0K"s, 100, 88, 99, 0, -1, 0},
    {"TypedM", "M", 100, 88, 101, 0, 1, 0},      {"RightArrow", "\0M"s, 100, 88, 101, 0, 1, 0},
    {"TypedO", "O", 100, 88, 99, 0, 0, 0},       {"EndKey", "\0O"s, 100, 88, 99, 0, 0, 0},
    {"TypedQ", "Q", 100, 88, 101, 0, 0, 0},      {"PgDnKey", "\0Q"s, 100, 88, 101, 0, 0, 0},
    {"TypedSmallK", "k", 100, 88, 100, 0, 0, 0},  // any other key: it stops him
};

INSTANTIATE_TEST_SUITE_P(Keys, FrameKey, ::testing::ValuesIn(frameKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, KeysTypedInAFallAreLostTwoAFrame) {
    placeHero(100, 50);  // nothing below him for many rows
    g.heroState = 1;
    pushKey(m.input, "M", 1);
    pushKey(m.input, "M", 1);
    pushKey(m.input, "M", 1);
    playUntilFrame(1);  // the frame's key and the fall's key
    EXPECT_EQ(m.input.count, 1);
    EXPECT_EQ(g.heroX, 100);
    playUntilFrame(2);
    EXPECT_EQ(m.input.count, 0);
    EXPECT_EQ(g.heroX, 100);
    EXPECT_EQ(g.heroY, 52);
    EXPECT_EQ(g.heroState, 1);
}

TEST_F(FrameLoop, OtherStatesFallBackToPlayerControl) {
    platform(0, 100, 319);
    placeHero(100, 88);
    g.heroState = 5;
    pushKey(m.input, "M", 1);
    playUntilFrame(1);
    EXPECT_EQ(g.heroX, 101);
}

struct ContactCase {
    const char* name;
    float dx, dy;  // robot 2 relative to Zeb
    bool caught;
};

class RobotContact : public FrameLoop, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(RobotContact, CatchesOnlyStrictlyCloserThan4By8) {
    const ContactCase& c = GetParam();
    platform(0, 100, 319);
    placeHero(100, 88);
    putBlock(m.screen, roundValue(g.robotX[2]), roundValue(g.robotY[2]), g.spriteRobot);
    placeRobot(2, 100 + c.dx, 88 + c.dy, 1);
    Step s = playUntilFrame(1);
    EXPECT_EQ(s.run, c.caught ? caughtDeath : nullptr);
    // Contact is judged before anything moves in the frame.
    EXPECT_EQ(g.robotTurn, c.caught ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, RobotContact,
    ::testing::Values(ContactCase{"Right3", 3, 0, true}, ContactCase{"Right4", 4, 0, false},
                      ContactCase{"Left3", -3, 0, true}, ContactCase{"Left4", -4, 0, false},
                      ContactCase{"Below7", 0, 7, true}, ContactCase{"Below8", 0, 8, false},
                      ContactCase{"Above7", 0, -7, true}, ContactCase{"Above8", 0, -8, false},
                      ContactCase{"Corner3By7", 3, -7, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoop, OxygenWarnsInFrame2500AndRunsOutAtTheStartOf3000) {
    platform(0, 100, 319);
    placeHero(100, 88);
    g.soundOn = 1;
    g.oxygenTicks = 2498;
    playUntilFrame(1);
    EXPECT_TRUE(heardTones().empty());
    playUntilFrame(2);
    EXPECT_EQ(std::count(heardTones().begin(), heardTones().end(), 784), 4);  // four G's

    g.oxygenTicks = 2998;
    pushKey(m.input, "M", 1);
    playUntilFrame(3);
    Step s = playUntilFrame(4);
    EXPECT_EQ(s.run, oxygenDeath);
    EXPECT_EQ(g.oxygenTicks, 3000);
    EXPECT_EQ(g.heroX, 101);  // moved in frame 2999 only
    EXPECT_EQ(g.robotTurn, 3);
}

TEST_F(FrameLoop, NoWarningWithTheSoundOff) {
    platform(0, 100, 319);
    placeHero(100, 88);
    g.oxygenTicks = 2499;
    playUntilFrame(1);
    EXPECT_TRUE(heardTones().empty());
}

TEST_F(FrameLoop, PicksUpAnItemOnlyFromExactlyOnIt) {
    // An item shows one lit pixel of colour 1 on its bottom row, at column 3.
    std::vector<std::string> item(11, ".......");
    item[4] = "..111..";
    item.push_back("...1...");
    makeBlock(g.spriteKey, item);
    platform(0, 100, 319);
    putBlock(m.screen, 151, 88, g.spriteKey);
    putBlock(m.screen, 200, 88, g.spriteKey);
    placeHero(150, 88);
    playUntilFrame(1);
    EXPECT_EQ(g.itemsTaken, 0);  // one pixel left of the item
    putBlock(m.screen, 150, 88, g.spriteHero);
    placeHero(200, 88);
    playUntilFrame(2);
    EXPECT_EQ(g.itemsTaken, 1);
    EXPECT_EQ(g.score, 250);
}

// Zeb exactly on an item but falling, jumping, climbing, sliding or riding
// (a ride standing still), or standing one pixel to its right: in none of
// these is it taken.
struct OverItemCase {
    const char* name;
    float heroX, heroState;
    bool staysThere;  // in the same state and place for all three frames
};

class OverItem : public FrameLoop, public ::testing::WithParamInterface<OverItemCase> {};

TEST_P(OverItem, IsNoPickUp) {
    const OverItemCase& c = GetParam();
    std::vector<std::string> item(11, ".......");
    item[4] = "..111..";
    item.push_back("...1...");
    makeBlock(g.spriteKey, item);
    platform(0, 100, 319);
    putBlock(m.screen, 150, 88, g.spriteKey);
    placeHero(c.heroX, 88);
    g.heroState = c.heroState;
    g.shaftCentreX = c.heroX + 3;  // a ride centred in its shaft
    playUntilFrame(3);
    EXPECT_EQ(g.itemsTaken, 0);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(pixel(153, 99), 1);  // the item's foot is still there
    if (c.staysThere) {
        EXPECT_EQ(g.heroState, c.heroState);
        EXPECT_EQ(g.heroX, c.heroX);
        EXPECT_EQ(g.heroY, 88);
    }
}

INSTANTIATE_TEST_SUITE_P(States, OverItem,
                         ::testing::Values(OverItemCase{"Falling", 150, 1, false},
                                           OverItemCase{"Jumping", 150, 2, false},
                                           OverItemCase{"Climbing", 150, 3, true},
                                           OverItemCase{"Sliding", 150, 4, false},
                                           OverItemCase{"Riding", 150, 6, true},
                                           OverItemCase{"StandingOnePixelRight", 151, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// End to end. Keyboard control (C), play (P) at level 1; "ZEBn" picks the room.

// The control switch redraws the menu, which forgets a typed code: C first.
std::string startIn(int room, bool keyboard = true) {
    std::string s = keyboard ? "0 key C\n" : "";
    if (room != 1) s += "0 key Z\n0 key E\n0 key B\n0 key " + std::to_string(room) + "\n";
    return s + "0 key P\n0 key 1\n";
}

std::vector<std::string> stopAt(int clock) { return {"--stop-at", std::to_string(clock)}; }
// The end of frame n: one count before frame n + 1 starts.
std::vector<std::string> afterFrame(int n) { return stopAt(n * frameCounts - 1); }

TEST(FrameLoopEndToEnd, RobotsActInTurnOneFrameEach) {
    ZebRun r = runZeb(startIn(1), afterFrame(4));
    EXPECT_EQ(r.text("screen"), "room");
    EXPECT_EQ(r.number("oxygenTicks"), 4);
    EXPECT_EQ(r.number("robotTurn"), 1);
    EXPECT_EQ(r.number("robotX(1)"), 152);  // robot 1 moved in frames 1 and 4
    EXPECT_EQ(r.number("robotX(2)"), 229);
    EXPECT_EQ(r.number("robotX(3)"), 81);
}

TEST(FrameLoopEndToEnd, WalkingJumpLasts22FramesAndCovers22Pixels) {
    // Right arrow in frame 2, the space bar in frame 3, the 22 jump steps in
    // frames 4 to 25.
    const std::string script = startIn(1) + "35 key Right\n70 key Space\n";
    ZebRun during = runZeb(script, afterFrame(24));
    EXPECT_EQ(during.number("heroState"), 2);
    EXPECT_EQ(during.number("j"), 21);
    EXPECT_EQ(during.number("heroY"), 178);
    ZebRun landed = runZeb(script, afterFrame(25));
    EXPECT_EQ(landed.number("heroState"), 0);
    EXPECT_EQ(landed.number("j"), 22);
    EXPECT_EQ(landed.number("heroX"), 68);
    EXPECT_EQ(landed.number("heroY"), 179);
    EXPECT_EQ(landed.number("heroDx"), 0);
}

TEST(FrameLoopEndToEnd, JumpOffTheLedgeInRoom5IsLostAtRow180) {
    // From the start platform (5..35, row 182) a walking jump to the right
    // finds nothing below: the fall after step 24 goes on until heroY 180.
    const std::string script = startIn(5) + "35 key Right\n70 key Space\n";
    ZebRun falling = runZeb(script, afterFrame(27));
    EXPECT_EQ(falling.number("heroState"), 1);
    EXPECT_EQ(falling.number("heroY"), 172);
    ZebRun lost = runZeb(script, stopAt(34 * frameCounts + 1));
    EXPECT_EQ(lost.number("heroY"), 180);
    EXPECT_EQ(lost.number("heroX"), 58);
    EXPECT_EQ(lost.number("lives"), 3);  // the fell-off pause is still running
}

TEST(FrameLoopEndToEnd, LadderInRoom5ByKeyboard) {
    // Walk left from x 25 to x 16 (frames 2-10), Up in frame 11, then one
    // row per frame from row 170 up to the platform at row 139.
    const std::string script = startIn(5) + "35 key Left\n350 key Up\n";
    ZebRun climbing = runZeb(script, afterFrame(53));
    EXPECT_EQ(climbing.number("heroState"), 3);
    EXPECT_EQ(climbing.number("heroY"), 128);
    ZebRun up = runZeb(script, afterFrame(54));
    EXPECT_EQ(up.number("heroState"), 0);
    EXPECT_EQ(up.number("heroX"), 16);
    EXPECT_EQ(up.number("heroY"), 127);
}

TEST(FrameLoopEndToEnd, LadderInRoom5ByJoystick) {
    // Stick left for frames 1-9 (x 25 to 16), then centred and up: the
    // climb's first row is made in frame 10 itself.
    const std::string script = startIn(5, false) + "0 stick 0 60\n315 stick 60 0\n";
    ZebRun first = runZeb(script, afterFrame(10));
    EXPECT_EQ(first.number("heroX"), 16);
    EXPECT_EQ(first.number("heroState"), 3);
    EXPECT_EQ(first.number("heroY"), 169);
    ZebRun up = runZeb(script, afterFrame(52));
    EXPECT_EQ(up.number("heroState"), 0);
    EXPECT_EQ(up.number("heroY"), 127);
}

TEST(FrameLoopEndToEnd, FallOf27RowsInRoom4IsSurvived) {
    // Walk right to x 275 (frames 2-31), take the invisible ladder up to the
    // ledge at row 163 (frames 32-58), walk off its right end (frames 59-64)
    // and fall 27 rows to the floor at row 190 (frames 65-91).
    const std::string script = startIn(4) + "35 key Right\n1085 key Up\n2030 key Right\n";
    ZebRun ledge = runZeb(script, afterFrame(64));
    EXPECT_EQ(ledge.number("heroState"), 0);
    EXPECT_EQ(ledge.number("heroX"), 281);
    EXPECT_EQ(ledge.number("heroY"), 151);
    ZebRun falling = runZeb(script, afterFrame(65));
    EXPECT_EQ(falling.number("heroState"), 1);
    EXPECT_EQ(falling.number("heroDx"), 0);
    EXPECT_EQ(falling.number("fallHeight"), 1);
    ZebRun landed = runZeb(script, afterFrame(93));
    EXPECT_EQ(landed.number("heroState"), 0);
    EXPECT_EQ(landed.number("heroY"), 178);
    EXPECT_EQ(landed.number("fallHeight"), 27);
    EXPECT_EQ(landed.number("lives"), 3);
    EXPECT_EQ(landed.number("oxygenTicks"), 93);  // still the same life
}

TEST(FrameLoopEndToEnd, OxygenWarningTuneInFrame2500) {
    ZebRun on = runZeb(startIn(1), afterFrame(2500));
    EXPECT_NE(on.soundLog.find("87465 tone 784 "), std::string::npos) << on.soundLog;
    EXPECT_EQ(on.number("oxygenTicks"), 2500);
    ZebRun off = runZeb("0 key S\n" + startIn(1), afterFrame(2500));
    EXPECT_EQ(off.soundLog.find(" tone 784 "), std::string::npos) << off.soundLog;
}

}  // namespace
}  // namespace zebtest
