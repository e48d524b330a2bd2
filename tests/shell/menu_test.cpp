#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/devices_fixture.h"
#include "play/play.h"
#include "shell/shell.h"
#include "shell/shell_scripts.h"
#include "support/run_zeb.h"
#include "world/game_state.h"

namespace {

using zebtest::expectText;
using zebtest::keysAt;
using zebtest::runZeb;

struct SwitchCase {
    std::initializer_list<const char*> keys;
    float soundOn, controlMode;
    const char* soundLine;
    const char* controlLine;
};

TEST(Menu, TheSwitchLinesNameTheStateInForce) {
    const SwitchCase cases[] = {
        {{"x"}, 1, 0, "S   -  Play Sound on ", "C   -  Joystick Control"},
        {{"S"}, -2, 0, "S   -  Play Sound off", "C   -  Joystick Control"},
        {{"S", "s"}, 1, 0, "S   -  Play Sound on ", "C   -  Joystick Control"},
        {{"C"}, 1, 1, "S   -  Play Sound on ", "C   -  Keyboard Control"},
        {{"c", "C"}, 1, 0, "S   -  Play Sound on ", "C   -  Joystick Control"},
        {{"s", "c"}, -2, 1, "S   -  Play Sound off", "C   -  Keyboard Control"},
    };
    for (const SwitchCase& c : cases) {
        const auto r = runZeb(keysAt(0, c.keys), {"--stop-at", "100"});
        const std::string label = std::string(*c.keys.begin()) + "...";
        SCOPED_TRACE(label);
        EXPECT_EQ(r.text("screen"), "menu") << label;
        EXPECT_EQ(r.number("soundOn"), c.soundOn) << label;
        EXPECT_EQ(r.number("controlMode"), c.controlMode) << label;
        expectText(r, 21, 10, c.soundLine);
        expectText(r, 22, 10, c.controlLine);
        expectText(r, 23, 10, "V   -  Veiw High Scores");
        expectText(r, 24, 8, "`esc' -  Exit to DOS");
    }
}

// The game starts under the control the script's line names, --control
// over it, and the joystick without either: the title's menu lines and the
// first menu already show it, and C switches from there.
TEST(Menu, TheFirstMenuShowsTheControlTheGameStartedUnder) {
    const char* joystick = "C   -  Joystick Control";
    const char* keyboard = "C   -  Keyboard Control";
    const struct {
        const char* head;  // before the keys
        std::vector<std::string> args;
        std::initializer_list<const char*> keys;
        float controlMode;
        const char* line;
    } cases[] = {
        {"", {}, {"x"}, 0, joystick},
        {"control keyboard\n", {}, {"x"}, 1, keyboard},
        {"control joystick\n", {}, {"x"}, 0, joystick},
        {"control keyboard\n", {"--control", "joystick"}, {"x"}, 0, joystick},
        {"control joystick\n", {"--control", "keyboard"}, {"x"}, 1, keyboard},
        {"", {"--control", "auto"}, {"x"}, 1, keyboard},  // headless: no joystick plugged in
        {"control keyboard\n", {}, {"C"}, 0, joystick},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--stop-at", "100"});
        const auto r = runZeb(c.head + keysAt(0, c.keys), args);
        SCOPED_TRACE(c.head + (c.args.empty() ? "" : c.args[1]) + " " + *c.keys.begin());
        EXPECT_EQ(r.text("screen"), "menu");
        EXPECT_EQ(r.number("controlMode"), c.controlMode);
        expectText(r, 22, 10, c.line);
    }
    // The title shows the menu lines before any key.
    const auto title = runZeb("control keyboard\n", {"--stop-at", "10500"});
    EXPECT_EQ(title.text("screen"), "title");
    expectText(title, 22, 10, keyboard);
}

TEST(Menu, CollectsOtherKeysForAStartCode) {
    const struct {
        std::initializer_list<const char*> keys;
        std::string typed;
    } cases[] = {
        {{"Z", "E", "B", "3"}, "ZEB3"},
        {{"Z", "E", "B", "3", "4"}, ""},  // a fifth character empties it
        {{"Z", "E", "B", "3", "4", "9"}, "9"},
        {{"Z", "E", "B", "S", "3"}, "3"},  // the switch empties it
        {{"Up"}, std::string("\0H", 2)},   // an arrow is NUL and its scan code
    };
    for (const auto& c : cases) {
        const auto r = runZeb(keysAt(0, c.keys), {"--stop-at", "100"});
        EXPECT_EQ(r.text("typedCode"), c.typed) << c.keys.size() << " keys";
    }
}

TEST(Menu, TheLevelPromptTakesOnlyOneToFive) {
    const auto r =
        runZeb(keysAt(0, {"P", "0", "6", "A", "Up", "Enter", "Esc"}), {"--stop-at", "100"});
    EXPECT_EQ(r.text("screen"), "levelPrompt");
    EXPECT_EQ(r.number("room"), 0);
    EXPECT_EQ(r.number("lives"), 3);
    EXPECT_EQ(r.number("level"), 1);
    EXPECT_EQ(r.number("score"), 0);
    expectText(r, 12, 14, "Level (1-5)?");
    expectText(r, 12, 26, " ");  // nothing echoed
    expectText(r, 23, 4, "(Can you find the Special room?)");
}

TEST(Menu, TheJoystickButtonStartsAGameUnderKeyboardControlToo) {
    const auto r = runZeb(keysAt(0, {"C"}) + "50 button down\n", {"--stop-at", "100"});
    EXPECT_EQ(r.text("screen"), "levelPrompt");
    EXPECT_EQ(r.number("controlMode"), 1);
}

// The button is read after the key in each pass of the menu: a key read in
// the pass that finds the button down is dropped, one read before it counts.
TEST(Menu, TheJoystickButtonDropsTheKeyReadInTheSamePass) {
    const auto same = runZeb(keysAt(0, {"C"}) + "50 key S\n50 button down\n", {"--stop-at", "100"});
    EXPECT_EQ(same.text("screen"), "levelPrompt");
    EXPECT_EQ(same.number("soundOn"), 1);
    const auto before =
        runZeb(keysAt(0, {"C"}) + "40 key S\n50 button down\n", {"--stop-at", "100"});
    EXPECT_EQ(before.text("screen"), "levelPrompt");
    EXPECT_EQ(before.number("soundOn"), -2);
}

// Room 4's secret turns palette 1 on and nothing turns it off again: a new
// game begun from the menu is played in it too.
TEST(Menu, ANewGameIsPlayedInThePaletteRoomFoursSecretLeft) {
    zebtest::DeviceRoom r;
    r.g.heroX = 68;  // Down at the secret top
    r.g.heroY = 52;
    r.g.key = "P";
    zeb::room4Hook(r.g, r.m);
    ASSERT_EQ(r.m.screen.palette, 1);

    zeb::enableStickButton(r.m);  // as the start-up leaves it
    zeb::pushKey(r.m.input, "P", 1);
    zeb::pushKey(r.m.input, "1", 1);
    zeb::Step s = zeb::mainMenu(r.g, r.m, 0);
    ASSERT_EQ(s.run, &zeb::newGame);
    s = zeb::newGame(r.g, r.m, 0);
    ASSERT_EQ(s.run, &zeb::nextRoom);
    s = zeb::nextRoom(r.g, r.m, 0);
    ASSERT_EQ(s.run, &zeb::setUpRoom);
    s = zeb::setUpRoom(r.g, r.m, 0);
    ASSERT_EQ(s.run, &zeb::replaceActors);
    s = zeb::replaceActors(r.g, r.m, 0);
    ASSERT_EQ(s.run, &zeb::playRoom);
    EXPECT_EQ(r.g.room, 1);
    EXPECT_EQ(r.g.level, 1);
    EXPECT_EQ(r.g.score, 0);
    EXPECT_EQ(r.m.screen.palette, 1);
    EXPECT_EQ(r.m.screen.background, 0);
}

struct RoomCase {
    const char* digit;  // the start code's digit, "" for none
    float room, heroX, heroY;
    int x, y, colour;  // a pixel of the room's own drawing
};

class ReachRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(ReachRoom, ThroughTheMenuAndTheLevelPrompt) {
    const RoomCase c = GetParam();
    std::string script = keysAt(0, {"C"});
    if (*c.digit != '\0') script += keysAt(0, {"Z", "E", "B", c.digit});
    script += keysAt(0, {"P", "4"});
    // Nothing waits before the room: the stop at clock 0 shows it as set up.
    const auto r = runZeb(script, {"--stop-at", "0"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.text("screen"), "room");
    EXPECT_EQ(r.number("room"), c.room);
    EXPECT_EQ(r.number("heroX"), c.heroX);
    EXPECT_EQ(r.number("heroY"), c.heroY);
    EXPECT_EQ(r.number("nextGeometryBlock"), c.room + 1);
    EXPECT_EQ(r.text("typedCode"), "");
    EXPECT_EQ(r.number("level"), 4);
    EXPECT_EQ(r.number("diffC"), 2);  // robotStep, by its name in the dump
    EXPECT_EQ(r.number("controlMode"), 1);
    EXPECT_EQ(r.number("lives"), 3);
    EXPECT_EQ(r.pixel(c.x, c.y), c.colour);
    EXPECT_EQ(r.pixel(static_cast<int>(c.heroX) + 3, static_cast<int>(c.heroY)), 3);  // his head
    EXPECT_EQ(r.pixel(static_cast<int>(c.heroX) + 3, static_cast<int>(c.heroY) + 12), 3);
    expectText(r, 25, 26, "Score- 0 ");
}

INSTANTIATE_TEST_SUITE_P(Rooms, ReachRoom,
                         ::testing::Values(RoomCase{"", 1, 45, 179, 69, 41, 1},
                                           RoomCase{"1", 1, 45, 179, 72, 74, 1},
                                           RoomCase{"2", 2, 213, 179, 185, 59, 2},
                                           RoomCase{"3", 3, 283, 178, 52, 120, 2},
                                           RoomCase{"4", 4, 245, 178, 10, 49, 1},
                                           RoomCase{"5", 5, 25, 170, 157, 81, 3}));

TEST(Menu, CodesThatNameNoRoomStartInRoomOne) {
    const struct {
        std::initializer_list<const char*> keys;
        std::string typedAfter;
    } cases[] = {
        {{"z", "e", "b", "3"}, "zeb3"},
        {{"Z", "E", "B"}, "ZEB"},
        {{"Z", "E", "B", "3", "4"}, ""},
        {{"Z", "E", "B", "7"}, "ZEB7"},
    };
    for (const auto& c : cases) {
        const auto r = runZeb(keysAt(0, c.keys) + keysAt(0, {"p", "1"}), {"--stop-at", "0"});
        EXPECT_EQ(r.number("room"), 1) << c.typedAfter;
        EXPECT_EQ(r.number("nextGeometryBlock"), 2) << c.typedAfter;
        EXPECT_EQ(r.text("typedCode"), c.typedAfter);
    }
}

TEST(Menu, DifficultyFollowsTheLevel) {
    const float table[][5] = {
        // level, robotsFire, robotsTurnToHero, robotStep, beamReach
        {1, 0, 0, 1, 0},  {2, 0, 1, 1, 0},  {3, 1, 0, 1, 60}, {4, 0, 1, 2, 0},
        {5, 1, 1, 2, 80}, {6, 1, 1, 2, 80}, {9, 1, 1, 2, 80},
    };
    for (const auto& row : table) {
        zeb::GameState g;
        g.level = row[0];
        zeb::applyDifficulty(g);
        EXPECT_EQ(g.robotsFire, row[1]) << "level " << row[0];
        EXPECT_EQ(g.robotsTurnToHero, row[2]) << "level " << row[0];
        EXPECT_EQ(g.robotStep, row[3]) << "level " << row[0];
        EXPECT_EQ(g.beamReach, row[4]) << "level " << row[0];
    }
}

}  // namespace
