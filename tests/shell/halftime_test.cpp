// The halftime shows, played in process. A watching backend notes the
// actors at every wait, so the state after any step can be looked at: every
// step begins with its wait, so the wait that begins step k + 1 sees the
// state after step k.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "play/devices_fixture.h"
#include "shell/halftime_shows.h"
#include "shell/shell.h"
#include "support/screen_text.h"

using namespace zeb;
using zebtest::DeviceRoom;

namespace {

// Robot 1's and robot 2's meeting place in the crash show.
constexpr int boxX = 154, boxY = 138, boxW = 14, boxH = 12;

struct Snapshot {
    float heroX, heroY, heroState;
    float robotX[4], robotY[4];
    float moverX1;
    std::array<std::uint8_t, boxW * boxH> box;
};

const GameState* watched = nullptr;
std::map<std::int64_t, Snapshot>* seen = nullptr;

void watchingAdvance(Machine& m, std::int64_t) {
    if (watched == nullptr || seen->count(m.clockUs)) return;
    const GameState& g = *watched;
    Snapshot s{g.heroX, g.heroY, g.heroState, {}, {}, g.moverX1, {}};
    for (int k = 1; k <= 3; ++k) {
        s.robotX[k] = g.robotX[k];
        s.robotY[k] = g.robotY[k];
    }
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x)
            s.box[y * boxW + x] =
                static_cast<std::uint8_t>(pointColour(m.screen, boxX + x, boxY + y));
    (*seen)[m.clockUs] = s;
}

struct ShowRun : DeviceRoom {
    Backend backend = headlessBackend;
    std::map<std::int64_t, Snapshot> snaps;
    std::int64_t startUs = 0;
    int stepCounts = 35;

    ShowRun() {
        backend.advance = watchingAdvance;
        m.backend = &backend;
        watched = &g;
        seen = &snaps;
        startUs = m.clockUs;
    }
    ~ShowRun() {
        watched = nullptr;
        seen = nullptr;
    }
    // The actors after step k (k >= 1, before the show's last step).
    const Snapshot& after(int k) {
        const auto it =
            snaps.find(startUs + static_cast<std::int64_t>(k) * stepCounts * usPerCount);
        EXPECT_NE(it, snaps.end()) << "no wait after step " << k;
        static const Snapshot none{};
        return it == snaps.end() ? none : it->second;
    }
    int counts() const { return static_cast<int>((m.clockUs - startUs) / usPerCount); }
    bool allBlank(int x1, int y1, int x2, int y2) const {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (px(x, y) != 0) return false;
        return true;
    }
};

// The robot's pixel at (x, y) of its sprite.
int robotPixel(const GameState& g, int x, int y) {
    static Surface scratch;
    scratch.mode = ScreenMode::graphicsMode;
    scratch.pixels.fill(0);
    putBlock(scratch, 0, 0, g.spriteRobot);
    return pointColour(scratch, x, y);
}

}  // namespace

TEST(HalftimeShows, GapZebJumpsTheGapAndTheRobotsDropIntoIt) {
    ShowRun r;
    gapShow(r.g, r.m);
    EXPECT_EQ(r.counts(), 140 * 35);
    EXPECT_EQ(r.after(7).heroX, 57);
    EXPECT_EQ(r.after(19).heroY, 98 - 12);  // the top of the jump
    EXPECT_EQ(r.after(30).heroState, 24);
    EXPECT_EQ(r.after(31).heroX, 81);
    EXPECT_EQ(r.after(31).heroY, 98);
    EXPECT_EQ(r.after(31).heroState, 0);
    EXPECT_EQ(r.after(61).heroX, 111);
    EXPECT_EQ(r.after(62).heroX, 111);  // hopping on the spot
    EXPECT_EQ(r.after(62).heroY, 97);
    // Each robot sinks from the step after it reaches x 60.
    for (int k = 1; k <= 3; ++k) {
        const int reach = 50 + 20 * k;
        EXPECT_EQ(r.after(reach).robotX[k], 60) << k;
        EXPECT_EQ(r.after(reach).robotY[k], 98) << k;
        EXPECT_EQ(r.after(reach + 1).robotY[k], 99) << k;
    }
    EXPECT_EQ(r.g.halftimeTick, 141);
    EXPECT_EQ(r.g.heroX, 114);
    EXPECT_EQ(r.g.heroY, 94);
    EXPECT_EQ(r.g.robotY[1], 168);
    EXPECT_EQ(r.g.robotY[2], 148);
    EXPECT_EQ(r.g.robotY[3], 128);
    // The robots are drawn in the gap, and nothing is left where they came in.
    EXPECT_EQ(r.px(61, 170), 3);
    EXPECT_TRUE(r.allBlank(0, 98, 59, 109));
    EXPECT_EQ(r.px(60, 110), 3);
    EXPECT_EQ(r.px(61, 110), 0);
    EXPECT_EQ(r.px(84, 110), 3);
}

TEST(HalftimeShows, CrashRobotsMeetAtTheLaddersFootFlashInvertedAndAreWipedOut) {
    ShowRun r;
    crashShow(r.g, r.m);
    EXPECT_EQ(r.after(40).heroX, 157);
    EXPECT_EQ(r.after(40).heroY, 138);
    EXPECT_EQ(r.after(80).heroY, 98);
    EXPECT_EQ(r.after(68).robotX[1], 153);
    EXPECT_EQ(r.after(69).robotX[1], 154);
    EXPECT_EQ(r.after(69).robotX[2], 161);
    // Steps 70 to 84 show the same inverted picture of both robots.
    for (int k : {70, 77, 84}) {
        const Snapshot& s = r.after(k);
        for (int y = 0; y < boxH; ++y) {
            for (int x = 0; x < boxW; ++x) {
                const int want = 3 - robotPixel(r.g, x % 7, y);
                ASSERT_EQ(s.box[y * boxW + x], want) << "step " << k << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(r.g.robotX[1], 154);
    EXPECT_EQ(r.g.robotX[2], 161);
    EXPECT_EQ(r.g.heroX, 157);
    EXPECT_EQ(r.g.heroY, 98);
    EXPECT_EQ(r.g.i, 101);
    EXPECT_TRUE(r.allBlank(154, 138, 167, 149));
    EXPECT_EQ(r.px(153, 140), 0);
    EXPECT_EQ(r.px(157, 137), 2);  // the ladder above the box
    EXPECT_EQ(r.counts(), 100 * 35);
}

TEST(HalftimeShows, SlideZebSlidesDownAndTheRobotsStopAtTheUpperFloorsEnd) {
    ShowRun r;
    slideShow(r.g, r.m);
    EXPECT_EQ(r.after(40).heroX, 80);
    EXPECT_EQ(r.after(40).heroY, 98);
    EXPECT_EQ(r.after(80).heroX, 120);
    EXPECT_EQ(r.after(80).heroY, 138);
    EXPECT_EQ(r.after(134).robotX[2], 144);
    EXPECT_EQ(r.after(134).robotX[1], 134);
    EXPECT_EQ(r.g.robotX[1], 134);
    EXPECT_EQ(r.g.robotX[2], 144);
    EXPECT_EQ(r.g.heroX, 190);
    EXPECT_EQ(r.g.heroY, 138);
    EXPECT_TRUE(r.allBlank(0, 98, 133, 109));
    EXPECT_EQ(r.px(117, 148), 2);
}

TEST(HalftimeShows, MoverCarriesZebAcrossAndTheHalfSpeedRobotsStop) {
    ShowRun r;
    moverShow(r.g, r.m);
    EXPECT_EQ(r.after(26).moverX1, 101);
    EXPECT_EQ(r.after(27).moverX1, 102);
    EXPECT_EQ(r.after(110).moverX1, 185);
    EXPECT_EQ(r.g.moverX1, 185);
    EXPECT_EQ(r.after(1).robotX[1], 20.5f);
    EXPECT_EQ(r.after(140).heroX, 220);
    EXPECT_EQ(r.after(140).heroY, 98);
    EXPECT_EQ(r.after(180).heroX, 220);
    EXPECT_EQ(r.after(180).heroY, 138);
    EXPECT_EQ(r.after(146).robotX[1], 93);
    EXPECT_EQ(r.after(170).robotX[2], 85);
    EXPECT_EQ(r.g.robotX[1], 93);
    EXPECT_EQ(r.g.robotX[2], 85);
    EXPECT_EQ(r.g.heroX, 240);
    EXPECT_EQ(r.g.heroY, 138);
    // Drawn at rounded places, erased where drawn: nothing left behind.
    EXPECT_TRUE(r.allBlank(0, 98, 84, 109));
    EXPECT_EQ(r.px(86, 100), 3);
    EXPECT_EQ(r.px(185, 110), 3);
    EXPECT_EQ(r.px(199, 110), 3);
    EXPECT_EQ(r.px(184, 110), 0);
}

TEST(HalftimeShows, PressRamComesDownOnTheRobotUnderIt) {
    ShowRun r;
    r.stepCounts = 35 + 15;
    pressShow(r.g, r.m);
    EXPECT_EQ(r.after(67).heroX, 157);
    EXPECT_EQ(r.after(117).heroY, 88);
    EXPECT_EQ(r.after(162).heroX, 112);
    EXPECT_EQ(r.after(55).robotX[1], 0);
    EXPECT_EQ(r.after(56).robotX[1], 1);
    EXPECT_EQ(r.g.robotX[1], 113);
    EXPECT_EQ(r.g.heroX, 112);
    EXPECT_EQ(r.g.heroY, 88);
    EXPECT_EQ(r.counts(), 168 * 50 + 19 * 150 + 500);
    // The ram's foot on row 149, its shaft above, the rest of the frame's
    // inside cleared, over the robot.
    for (int x = 110; x <= 120; ++x) EXPECT_EQ(r.px(x, 149), 3) << x;
    for (int y = 130; y <= 148; ++y) {
        EXPECT_EQ(r.px(111, y), 0) << y;
        EXPECT_EQ(r.px(115, y), 3) << y;
        EXPECT_EQ(r.px(119, y), 0) << y;
    }
    EXPECT_EQ(r.px(319, 150), 3);
    EXPECT_EQ(r.px(115, 140), 3);
}

TEST(Halftime, EveryLevelPlaysItsShowThenTheNextLevelBeginsWithOneMoreMan) {
    struct Case {
        float level;
        float robotStop;  // where the show leaves robot 1
        float diff[4];    // the next level's robotsFire, robotsTurnToHero, robotStep, beamReach
    };
    // gap: robot 1 sunk at x 60; crash 154; slide 134; mover 93; press 113.
    // From level 5 on the robots stay at level 5's: beams of reach 80,
    // turning, two pixels a move.
    const Case cases[] = {{1, 60, {0, 1, 1, 0}},  {2, 154, {1, 0, 1, 60}}, {3, 134, {0, 1, 2, 0}},
                          {4, 93, {1, 1, 2, 80}}, {5, 113, {1, 1, 2, 80}}, {6, 60, {1, 1, 2, 80}},
                          {9, 60, {1, 1, 2, 80}}};
    for (const Case& c : cases) {
        DeviceRoom r;
        r.g.level = c.level;
        r.g.lives = 4;
        r.g.room = 6;
        r.g.nextGeometryBlock = 6;
        const Step next = halftimeShow(r.g, r.m, 0);
        EXPECT_EQ(r.g.robotX[1], c.robotStop) << c.level;
        EXPECT_STREQ(r.g.screen, "halftime");
        EXPECT_EQ(next.run, &nextRoom);
        EXPECT_EQ(r.g.room, 0);
        EXPECT_EQ(r.g.lives, 5);
        EXPECT_EQ(r.g.level, c.level + 1);
        EXPECT_EQ(r.g.nextGeometryBlock, 1);
        EXPECT_EQ(zebtest::screenText(r.m.screen, 5, 1, 39),
                  "  Congradulations!! You have escaped!! ");
        EXPECT_EQ(r.g.robotsFire, c.diff[0]) << c.level;
        EXPECT_EQ(r.g.robotsTurnToHero, c.diff[1]) << c.level;
        EXPECT_EQ(r.g.robotStep, c.diff[2]) << c.level;
        EXPECT_EQ(r.g.beamReach, c.diff[3]) << c.level;
    }
}
