// Climbs that go on below the play area, played through the real program
// headless: only the screen's bottom edge bounds a climb, so Zeb sinks below
// row 180 and stands on whatever he finds there (in room 2 the spare-man
// icons of the status row), or, where nothing holds him, climbs on until one
// more pixel would take his sprite off the screen and is lost like a fall.
#include <gtest/gtest.h>

#include <string>

#include "play/devices_fixture.h"
#include "play/play.h"
#include "support/run_zeb.h"
#include "world/movers.h"

namespace {

// Room 2 by its start code, keyboard: walk left to the foot of a ladder
// (heroX 186), Up, then Down at once; he climbs back down past the floor.
const char* const room2UpThenDown =
    "100 key C\n101 key S\n102 key Z\n103 key E\n104 key B\n105 key 2\n106 key P\n"
    "107 key 1\n107 key Left\n1187 key Up\n1227 key Down\n";

// Room 4 by its start code, joystick: walk right to the invisible ladder at
// x 273-277 on the floor, take it upwards, then climb down; room 4 has no
// floor line, so the climb goes on below the floor.
const char* const room4DownPastTheFloor =
    "100 key S\n101 key Z\n102 key E\n103 key B\n104 key 4\n105 key P\n106 key 1\n"
    "106 stick 200 70\n1266 stick 70 0\n1306 stick 70 255\n";

struct ClimbRun {
    const char* name;
    const char* script;
    int stopAt;
    float room, heroY, heroState, lives;
};

class ClimbBelowPlayArea : public ::testing::TestWithParam<ClimbRun> {};

TEST_P(ClimbBelowPlayArea, EndsInTheStateTheClimbLeaves) {
    const ClimbRun& c = GetParam();
    const zebtest::ZebRun r =
        zebtest::runZeb(c.script, {"--frame-ms", "40", "--stop-at", std::to_string(c.stopAt)});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");  // no caller error: the sprite never left the screen
    EXPECT_EQ(r.text("screen"), "room");
    EXPECT_EQ(r.number("room"), c.room);
    EXPECT_EQ(r.number("heroY"), c.heroY);
    EXPECT_EQ(r.number("heroState"), c.heroState);
    EXPECT_EQ(r.number("lives"), c.lives);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ClimbBelowPlayArea,
    ::testing::Values(
        // Support probe on a spare-man icon (colour 3), feet probe on 0: he stands.
        ClimbRun{"Room2StandsOnTheSpareManIcons", room2UpThenDown, 1306, 2, 181, 0, 3},
        ClimbRun{"Room2StillStandingThere", room2UpThenDown, 3000, 2, 181, 0, 3},
        ClimbRun{"Room4ClimbsOnBelowTheFloor", room4DownPastTheFloor, 1425, 4, 181, 3, 3},
        // heroY 188 is reached at frame 40; frame 41 would pass the bottom
        // edge: the fell-off death, and after its wait the new life at the
        // start place.
        ClimbRun{"Room4ClimbReachesTheBottomEdge", room4DownPastTheFloor, 1700, 4, 188, 3, 3},
        ClimbRun{"Room4ClimbLostPastTheBottomEdge", room4DownPastTheFloor, 4300, 4, 178, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Room 5's ladder at x 213 runs down from the platform at row 163 towards
// the third mover's track (row 185), whose end is under it. With the mover
// there he climbs down onto it; with the mover elsewhere nothing holds him
// and the climb goes on over empty space, below the play area, until the
// step that would take him past the screen's bottom edge loses him.
TEST(Room5Ladder, ClimbsOnOverEmptySpaceWhileTheMoverIsAway) {
    for (const bool moverUnder : {true, false}) {
        SCOPED_TRACE(moverUnder ? "the mover under the ladder" : "the mover at its start");
        zebtest::DeviceRoom r;
        r.drawRealRoom(5);  // the movers drawn at their starts
        if (moverUnder) {
            zeb::putMovers(r.g, r.m);
            r.g.moverX3 = 212;  // the end of its track
            zeb::putMovers(r.g, r.m);
        }
        r.placeHero(213, 151);
        r.g.key.assign(1, 'P');  // Down
        zeb::controlStep(r.g, r.m);
        ASSERT_EQ(r.g.heroState, zeb::climbing);
        r.g.key.clear();
        zeb::Step s;
        int frames = 0;
        while (r.g.heroState == zeb::climbing && !zeb::leavesRoom(s) && frames < 100) {
            s = zeb::climbStep(r.g, r.m);
            ++frames;
        }
        if (moverUnder) {
            EXPECT_FALSE(zeb::leavesRoom(s));
            EXPECT_EQ(r.g.heroState, zeb::standing);
            EXPECT_EQ(r.g.heroY, 173);  // standing on the mover's row 185
            EXPECT_EQ(frames, 22);
        } else {
            EXPECT_EQ(s.run, &zeb::fellOffDeath);
            EXPECT_EQ(r.g.heroY, 188);  // the last row his sprite fits the screen
            EXPECT_EQ(frames, 38);
        }
    }
}

}  // namespace
