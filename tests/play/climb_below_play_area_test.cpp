// Climbs that go on below the play area, played through the real program
// headless: only the screen's bottom edge bounds a climb, so Zeb sinks below
// row 180 and stands on whatever he finds there (in room 2 the spare-man
// icons of the status row), or, where nothing holds him, climbs on until one
// more pixel would take his sprite off the screen and is lost like a fall.
#include <gtest/gtest.h>

#include <string>

#include "support/run_zeb.h"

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

}  // namespace
