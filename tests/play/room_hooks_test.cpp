// The devices of rooms 1, 4 and 5, driven hook by hook on the real rooms.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "play/devices_fixture.h"
#include "play/play.h"
#include "support/run_zeb.h"
#include "support/screen_text.h"
#include "world/room_data.h"

using namespace zeb;
using zebtest::DeviceRoom;

namespace {

// Clock of frame n of a room entered at clock 0.
std::string frameAt(int n) { return std::to_string(35 * (n - 1)); }

// Zeb in mid-jump beside room 1's right wall, clear of the hidden ladder.
void jumpingAtTheWall(DeviceRoom& r, float x) {
    r.placeHero(x, 120);
    r.g.heroState = 2;
}

std::vector<int> toneFrequencies(std::FILE* log) {
    std::vector<int> out;
    std::rewind(log);
    char line[128];
    while (std::fgets(line, sizeof line, log)) {
        char word[16] = {};
        double clock = 0, frequency = 0;
        if (std::sscanf(line, "%lf %15s %lf", &clock, word, &frequency) == 3 &&
            std::string(word) == "tone") {
            out.push_back(static_cast<int>(frequency));
        }
    }
    return out;
}

}  // namespace

// ---- Room 1 -----------------------------------------------------------------

TEST(Room1, TheHiddenLadderShowsInThe20thCountedJumpFrameAndOnlyThen) {
    DeviceRoom r;
    r.drawRealRoom(1);
    r.g.heroX = 300;  // at x 300 a jump is not counted
    r.g.heroY = 120;
    r.g.heroState = 2;
    room1Hook(r.g, r.m);
    EXPECT_EQ(r.g.room1Counter, 0);
    jumpingAtTheWall(r, 305);
    r.g.heroState = 0;  // standing right of 300 is not counted either
    room1Hook(r.g, r.m);
    EXPECT_EQ(r.g.room1Counter, 0);

    r.g.heroState = 2;
    for (int k = 1; k <= 19; ++k) room1Hook(r.g, r.m);
    EXPECT_EQ(r.g.room1Counter, 38);
    EXPECT_EQ(r.px(300, 160), 0);
    EXPECT_EQ(r.px(305, 161), 0);

    HookResult h = room1Hook(r.g, r.m);
    EXPECT_FALSE(h.skipRobotMove);
    EXPECT_FALSE(leavesRoom(h.leave));
    EXPECT_EQ(r.g.room1Counter, 40);
    // The ledge, two rows of colour 3 along the wall.
    EXPECT_EQ(r.px(300, 160), 3);
    EXPECT_EQ(r.px(319, 160), 3);
    EXPECT_EQ(r.px(300, 161), 0);
    EXPECT_EQ(r.px(304, 161), 3);
    EXPECT_EQ(r.px(319, 161), 3);
    // The ladder: rails 305 and 311 from row 161 to 182, top rung over the
    // ledge's second row, and the rung over the floor that starts the climb.
    for (int y = 161; y <= 182; ++y) {
        EXPECT_EQ(r.px(305, y), 1) << y;
        EXPECT_EQ(r.px(311, y), 1) << y;
    }
    for (int x = 305; x <= 311; ++x) {
        EXPECT_EQ(r.px(x, 161), 1) << x;
        EXPECT_EQ(r.px(x, 178), 1) << x;
        EXPECT_EQ(r.px(x, 182), 1) << x;
    }
    EXPECT_EQ(r.px(308, 183), 0);
    EXPECT_EQ(r.px(312, 178), 0);
    EXPECT_EQ(r.px(308, 180), 0);
    // Zeb is still drawn (his head).
    EXPECT_EQ(r.px(307, 120), 3);
    EXPECT_EQ(r.g.workString,
              "C1R6D3L6U3D3R6D3L6U3D3R6D3L6U3D3R6D3L6U3D3R6D3L6U3D3R6D3L6U3D3R6D3L6U3D3");

    // The count passes 40 and the ladder is not drawn again.
    const auto before = r.m.screen.pixels;
    room1Hook(r.g, r.m);
    EXPECT_EQ(r.g.room1Counter, 42);
    EXPECT_TRUE(r.m.screen.pixels == before);
}

TEST(Room1, TheDoorIsOnePointAndLeadsToTheSpecialRoomWithFiveMen) {
    struct Case {
        float x, y, state;
        bool enters;
    };
    const Case cases[] = {
        {310, 148, 0, true},  {309, 148, 0, false}, {311, 148, 0, false}, {310, 147, 0, false},
        {310, 149, 0, false}, {310, 148, 2, false},  // a jump there is counted, not let in
    };
    for (const Case& c : cases) {
        for (float lives : {1.0f, 9.0f}) {
            DeviceRoom r;
            r.g.room = 1;
            r.g.lives = lives;
            r.g.heroX = c.x;
            r.g.heroY = c.y;
            r.g.heroState = c.state;
            r.g.oxygenTicks = 1234;
            r.g.room1Counter = 44;
            r.g.moverX1 = 100;
            HookResult h = room1Hook(r.g, r.m);
            EXPECT_EQ(leavesRoom(h.leave), c.enters) << c.x << "," << c.y;
            if (c.enters) {
                EXPECT_EQ(h.leave.run, &setUpRoom);
                EXPECT_EQ(r.g.room, 6);
                EXPECT_EQ(r.g.lives, 5);
            } else {
                EXPECT_EQ(r.g.room, 1);
                EXPECT_EQ(r.g.lives, lives);
            }
            // The special room goes on with room 1's oxygen and counters.
            EXPECT_EQ(r.g.oxygenTicks, 1234);
            EXPECT_EQ(r.g.moverX1, 100);
        }
    }
}

TEST(Room1, JumpingAtTheWallRevealsTheLadderThatLeadsToTheSpecialRoom) {
    // Keyboard, level 1, room 1 from clock 0. Zeb walks along the floor to
    // x 303, stops, jumps on the spot (frames 262-283), climbs the ladder to
    // the ledge and walks right to the door.
    const std::string script = "0 key C\n0 key P\n0 key 1\n" + frameAt(2) + " key Right\n" +
                               frameAt(260) + " key Down\n" + frameAt(261) + " key Space\n" +
                               frameAt(290) + " key Up\n" + frameAt(325) + " key Right\n";

    zebtest::ZebRun before = zebtest::runZeb(script, {"--stop-at", frameAt(280)});
    ASSERT_EQ(before.status, 0) << before.errors;
    EXPECT_EQ(before.number("room1Counter"), 38);
    EXPECT_EQ(before.pixel(300, 160), 0);
    EXPECT_EQ(before.pixel(305, 170), 0);

    // The 20th counted jump frame.
    zebtest::ZebRun shown = zebtest::runZeb(script, {"--stop-at", frameAt(281)});
    EXPECT_EQ(shown.number("room1Counter"), 40);
    EXPECT_EQ(shown.number("heroState"), 2);
    EXPECT_EQ(shown.pixel(300, 160), 3);
    EXPECT_EQ(shown.pixel(305, 170), 1);
    EXPECT_EQ(shown.pixel(311, 178), 1);  // clear of Zeb (303-309)

    zebtest::ZebRun onLedge = zebtest::runZeb(script, {"--stop-at", frameAt(331)});
    EXPECT_EQ(onLedge.number("room"), 1);
    EXPECT_EQ(onLedge.number("heroX"), 310);
    EXPECT_EQ(onLedge.number("heroY"), 148);

    // The next frame's hook finds him at the door.
    zebtest::ZebRun inside = zebtest::runZeb(script, {"--stop-at", frameAt(332)});
    EXPECT_EQ(inside.number("room"), 6);
    EXPECT_EQ(inside.number("lives"), 5);
    EXPECT_EQ(inside.number("oxygenTicks"), 332);
    EXPECT_EQ(inside.number("room1Counter"), 44);
    EXPECT_EQ(inside.number("heroX"), 20);
    EXPECT_EQ(inside.number("heroY"), 179);
    EXPECT_EQ(zebtest::screenText(inside.pixels.data(), 1, 1, 39),
              "   Welcome to the SPECIAL Room !!! This");
}

// ---- Room 4 -----------------------------------------------------------------

// Room 4's invisible ladders: Up at a ladder's foot or Down at one of the
// other tops starts a climb (and forgets the fall so far); nothing else
// does: another place, another key, or Zeb not standing.
TEST(Room4, UpAtAFootOrDownAtATopStartsAClimbAndNothingElse) {
    struct Case {
        float x, y;
        const char* key;
        bool climbs;
        float state = 0;  // Zeb's state before the hook
    };
    const Case cases[] = {
        // The feet, by Up; Down never takes a foot (nor the secret top, below).
        {66, 97, "H", false},
        {67, 97, "H", true},
        {68, 97, "H", true},
        {69, 97, "H", true},
        {70, 97, "H", false},
        {1, 176, "H", true},
        {3, 176, "H", true},
        {0, 176, "H", false},
        {86, 176, "H", true},
        {89, 176, "H", false},
        {274, 178, "H", true},
        {276, 178, "H", true},
        {308, 129, "H", true},
        {311, 129, "H", false},
        {68, 96, "H", false},
        {67, 97, "P", false},
        {1, 176, "P", false},
        {274, 178, "P", false},
        {308, 129, "P", false},
        // The other tops, by Down.
        {1, 47, "P", true},
        {4, 47, "P", false},
        {274, 151, "P", true},
        {273, 151, "P", false},
        {310, 56, "P", true},
        {307, 56, "P", false},
        {68, 97, "P", false},
        // Falling, jumping or already climbing; another key.
        {68, 97, "H", false, 1},
        {68, 97, "H", false, 2},
        {68, 97, "H", false, 3},
        {68, 97, "", false},
        {68, 97, "M", false},
        {68, 97, "h", false},
        {68, 97, " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << " key '" << c.key << "' state " << c.state);
        DeviceRoom r;
        r.g.heroX = c.x;
        r.g.heroY = c.y;
        r.g.heroState = c.state;
        r.g.fallHeight = 9;
        r.g.key = c.key;
        const HookResult h = room4Hook(r.g, r.m);
        EXPECT_FALSE(h.skipRobotMove);
        EXPECT_EQ(r.g.heroState, c.climbs ? 3 : c.state);
        EXPECT_EQ(r.g.fallHeight, c.climbs ? 0 : 9);
        EXPECT_EQ(r.g.typedCode, "");
    }
}

TEST(Room4, TheJoystickWishIsTheLastSampleTaken) {
    // No stick: the last sample is 0, pushed up, and takes the foot.
    DeviceRoom up;
    up.g.controlMode = 0;
    up.g.heroX = 68;
    up.g.heroY = 97;
    room4Hook(up.g, up.m);
    EXPECT_EQ(up.g.heroState, 3);
    EXPECT_EQ(up.g.stickY, 0);

    // A sample pushed down, taken earlier in the frame, takes a top; no new
    // sample is taken, or it would read 0 again.
    for (int y : {121, 200}) {
        DeviceRoom down;
        down.g.controlMode = 0;
        down.m.input.sample[1] = y;
        down.g.heroX = 1;
        down.g.heroY = 47;
        room4Hook(down.g, down.m);
        EXPECT_EQ(down.g.heroState, 3) << y;
        EXPECT_EQ(down.g.stickY, y);
    }
    // Centred (20 to 120) means neither.
    for (int y : {20, 120}) {
        DeviceRoom mid;
        mid.g.controlMode = 0;
        mid.m.input.sample[1] = y;
        mid.g.heroX = 68;
        mid.g.heroY = 97;
        room4Hook(mid.g, mid.m);
        EXPECT_EQ(mid.g.heroState, 0) << y;
    }
}

TEST(Room4, TheSecretTopGivesTheBonusOnceAndFlashesTheColours) {
    DeviceRoom r;
    r.g.score = 250;
    r.g.heroX = 68;
    r.g.heroY = 52;
    r.g.key = "P";
    const std::int64_t start = r.m.clockUs;
    HookResult h = room4Hook(r.g, r.m);
    EXPECT_TRUE(h.skipRobotMove);
    EXPECT_FALSE(leavesRoom(h.leave));
    EXPECT_EQ(r.g.heroState, 3);
    EXPECT_EQ(r.g.fallHeight, 0);
    EXPECT_EQ(r.g.score, 10250);
    EXPECT_EQ(r.g.typedCode, "X-TRA");
    EXPECT_EQ(r.m.screen.palette, 1);
    EXPECT_EQ(r.m.screen.background, 0);
    // 320 colour steps of 5 counts each.
    EXPECT_GE(r.m.clockUs - start, 320 * 5 * usPerCount);
    // The credit line on row 1, ending the line.
    EXPECT_EQ(r.m.screen.cursorRow, 2);
    EXPECT_EQ(r.m.screen.cursorColumn, 1);
    EXPECT_EQ(zebtest::screenText(r.m.screen, 1, 1, 40),
              "Zeb was built by the Brumbel's friends  ");

    // Again: the show, but no more points.
    r.g.heroState = 0;
    h = room4Hook(r.g, r.m);
    EXPECT_TRUE(h.skipRobotMove);
    EXPECT_EQ(r.g.score, 10250);
    EXPECT_EQ(r.g.typedCode, "X-TRA");
}

// The secret's 10000 points are added at once, but the status line is not
// printed again: it shows them with the next item's 250.
TEST(Room4, TheSecretsPointsShowOnTheStatusLineOnlyAtTheNextItem) {
    DeviceRoom r;
    rewindRoomData(r.g);
    skipToRoom(r.g, 4);
    r.g.room = 4;
    r.g.score = 250;
    r.g.lives = 3;
    ASSERT_EQ(setUpRoom(r.g, r.m, 0).run, &replaceActors);
    ASSERT_EQ(replaceActors(r.g, r.m, 0).run, &playRoom);
    EXPECT_EQ(zebtest::screenText(r.m.screen, 25, 26, 11), "Score- 250 ");

    // Down at the secret top.
    putHero(r.g, r.m);
    r.g.heroX = 68;
    r.g.heroY = 52;
    putHero(r.g, r.m);
    r.g.key = "P";
    room4Hook(r.g, r.m);
    EXPECT_EQ(r.g.score, 10250);
    EXPECT_EQ(zebtest::screenText(r.m.screen, 25, 26, 11), "Score- 250 ");

    // Zeb exactly on the room's first item.
    r.g.heroState = 0;
    putHero(r.g, r.m);
    r.g.heroX = r.g.itemX[4][1];
    r.g.heroY = r.g.itemY[4][1];
    putHero(r.g, r.m);
    ASSERT_TRUE(standsOnItem(r.g, r.m));
    EXPECT_EQ(pickUpItem(r.g, r.m).run, nullptr);
    EXPECT_EQ(r.g.score, 10500);
    EXPECT_EQ(zebtest::screenText(r.m.screen, 25, 26, 13), "Score- 10500 ");
    EXPECT_EQ(r.m.screen.palette, 1);
}

TEST(Room4, MenuKeysLeftInTheTypedCodeWithholdTheBonus) {
    DeviceRoom r;
    r.g.typedCode = "ZE";
    r.g.heroX = 67;
    r.g.heroY = 52;
    r.g.key = "P";
    room4Hook(r.g, r.m);
    EXPECT_EQ(r.g.score, 0);
    EXPECT_EQ(r.g.typedCode, "X-TRA");
    EXPECT_EQ(r.m.screen.palette, 1);
}

TEST(Room4, TheColourShowSoundsOnlyWithSoundOn) {
    for (float sound : {1.0f, -2.0f}) {
        DeviceRoom r;
        r.g.soundOn = sound;
        std::FILE* log = std::tmpfile();
        ASSERT_NE(log, nullptr);
        r.m.sound.log = log;
        r.g.heroX = 69;
        r.g.heroY = 52;
        r.g.key = "P";
        room4Hook(r.g, r.m);
        std::fflush(log);
        const std::vector<int> f = toneFrequencies(log);
        r.m.sound.log = nullptr;
        std::fclose(log);
        if (sound != 1) {
            EXPECT_TRUE(f.empty());
            continue;
        }
        ASSERT_EQ(f.size(), 320u);
        // Round i climbs from 40 Hz in steps of i.
        EXPECT_EQ(f[0], 40);
        EXPECT_EQ(f[1], 41);
        EXPECT_EQ(f[15], 55);
        EXPECT_EQ(f[16], 40);
        EXPECT_EQ(f[17], 42);
        EXPECT_EQ(f[16 * 2 + 15], 40 + 3 * 15);
        EXPECT_EQ(f[319], 40 + 20 * 15);
    }
}

// ---- Room 5 -----------------------------------------------------------------

TEST(Room5, EachMoverCarriesZebTwoPixelsAFrameToItsEnd) {
    struct Case {
        float GameState::*mover;
        int y;
        float start, end;
    };
    const Case cases[] = {
        {&GameState::moverX1, 23, 86, 152},
        {&GameState::moverX2, 96, 136, 266},
        {&GameState::moverX3, 185, 114, 212},
    };
    for (const Case& c : cases) {
        DeviceRoom r;
        r.drawRealRoom(5);
        r.placeHero(c.start + 4, static_cast<float>(c.y - 12));
        int moves = 0;
        for (int frame = 0; frame < 100; ++frame) {
            const float before = r.g.*c.mover;
            HookResult h = room5Hook(r.g, r.m);
            EXPECT_FALSE(h.skipRobotMove);
            if (r.g.*c.mover != before) ++moves;
        }
        EXPECT_EQ(r.g.*c.mover, c.end);
        EXPECT_EQ(moves * 2, c.end - c.start);
        EXPECT_EQ(r.g.heroX, c.end + 4);
        // The platform is drawn at its end and gone from its start.
        const int endX = static_cast<int>(c.end);
        const int startX = static_cast<int>(c.start);
        EXPECT_EQ(r.px(endX, c.y), 3);
        EXPECT_EQ(r.px(endX + 14, c.y), 3);
        EXPECT_EQ(r.px(endX + 14, c.y + 1), 3);
        EXPECT_EQ(r.px(endX + 7, c.y + 1), 0);
        EXPECT_EQ(r.px(startX, c.y), 0);
        // Zeb is drawn on it (the row of his arms).
        EXPECT_EQ(r.px(endX + 4, c.y - 12 + 5), 3);
        EXPECT_EQ(r.px(startX + 4, c.y - 12 + 5), 0);
    }
}

TEST(Room5, ZebIsCarriedOnlyStrictlyInsideTheMoversFoot) {
    struct Case {
        float x, y, state;
        bool carried;
    };
    const Case cases[] = {
        {86, 11, 0, false}, {87, 11, 0, true},  {97, 11, 0, true}, {98, 11, 0, false},
        {90, 12, 0, false}, {90, 10, 0, false}, {90, 11, 2, true},  // the hook does not look at
                                                                    // what he is doing
    };
    for (const Case& c : cases) {
        DeviceRoom r;
        r.g.heroX = c.x;
        r.g.heroY = c.y;
        r.g.heroState = c.state;
        room5Hook(r.g, r.m);
        EXPECT_EQ(r.g.moverX1 == 88, c.carried) << c.x << "," << c.y;
        EXPECT_EQ(r.g.heroX == c.x + 2, c.carried) << c.x << "," << c.y;
        EXPECT_EQ(r.g.moverX2, 136);
        EXPECT_EQ(r.g.moverX3, 114);
    }
}
