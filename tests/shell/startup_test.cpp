/*
 * Checks start-up in two ways. Some tests run the real program headless through runZeb and compare
 * its state dump, text rows and exit status: the instructions page, the title that follows it, the
 * refusal without colour graphics, and the exit from the menu. Other tests call nextRoom,
 * completeRoom and endOfLife directly on a fresh GameState and Machine. They check which step
 * comes next by comparing the returned Step's run pointer with function addresses, and they check
 * the fields each call resets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "play/play.h"
#include "shell/shell.h"
#include "shell/shell_scripts.h"
#include "support/run_zeb.h"
#include "world/game_state.h"

namespace {

using zebtest::keysAt;
using zebtest::runZeb;

// Builds one 80-character text row with `text` starting at 1-based `column`, so column 25 gives 24
// spaces, then the text, then spaces up to 80; text running past column 80 is cut by the resize,
// and column must be at least 1 or the leading count wraps around.
std::string padded(const std::string& text, std::size_t column = 1) {
    std::string row(column - 1, ' ');
    row += text;
    row.resize(80, ' ');
    return row;
}

// Lists the 25 rows the text dump must hold while the instructions page is shown. The heading is 1
// + 32 + 1 + 11 + 1 + 33 = 79 characters before padded fills it to 80.
std::vector<std::string> instructionsPage() {
    std::string heading =
        " " + std::string(32, '\xC4') + "\xB4" + "BRUMBEL ZEB" + "\xC3" + std::string(33, '\xC4');
    std::vector<std::string> rows = {
        padded("(Press Ctrl+Numlock to pause)", 25),
        padded(""),
        padded(heading),
        padded("   Zeb is the Brumbel on an automated space station. Unfortunately , The Robots"),
        padded("have gone Berzerk!!! And are after Zeb , the only Human they know of.  Zeb must"),
        padded("find all his keys and escape the space station ,or be killed by the Mad Robots."),
        padded(""),
        padded("   Zeb's keys are located around the station in  5  different rooms.  Obstacles"),
        padded("which Zeb must avoid include:   The Mad Robots , Long Jumps and Falls , and Low"),
        padded("Oxygen.  In  some  of the  rooms are Special devices which may help Zeb escape"),
        padded("the robots such as the slides in room #2."),
        padded(""),
        padded("   After finishing five rooms there is a special halftime and then play resumes"),
        padded("only the robots are madder!  There are  Five  difficulty levels, Five different"),
        padded("Halftimes , and a Special room. The special room is hidden , but finding it may"),
        padded("be profitable. Can you find the special room?"),
        padded(""),
        padded("Keyboard Controls", 32),
        padded("                  Left & right arrows  -  move Zeb Left & right."),
        padded("                     Up & down arrows  -  move Zeb up & down."),
        padded("                             Spacebar  -  Make Zeb jump."),
        padded("                      End & PgDn keys  -  move Zeb Left & right."),
        padded("                                          one space only."),
        padded(""),
        padded(""),
    };
    return rows;
}

TEST(StartUp, HoldsTheInstructionsPageForReading) {
    // Stops one count before the title begins at 10000, so the page is still on the screen.
    const auto r = runZeb("", {"--stop-at", "9999"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.text("screen"), "instructions");
    EXPECT_EQ(r.text("screenMode"), "text80");
    EXPECT_EQ(r.number("clock"), 9999);
    EXPECT_EQ(r.textRows, instructionsPage());
    // Start-up values already in force while the page is shown.
    EXPECT_EQ(r.number("soundOn"), 1);
    EXPECT_EQ(r.number("controlMode"), 0);
    // Start-up gives the movers the same three positions that nextRoom resets them to in the
    // StartCode test.
    EXPECT_EQ(r.number("moverX1"), 86);
    EXPECT_EQ(r.number("moverX2"), 136);
    EXPECT_EQ(r.number("moverX3"), 114);
}

TEST(StartUp, TheTitleFollowsWhenTheReadingTimeIsUp) {
    const auto r = runZeb("", {"--stop-at", "10000"});
    EXPECT_EQ(r.text("screen"), "title");
    EXPECT_EQ(r.text("screenMode"), "graphics");
    EXPECT_EQ(r.number("palette"), 0);
    EXPECT_EQ(r.number("background"), 0);
    EXPECT_EQ(r.number("heroX"), 30);
    EXPECT_EQ(r.number("heroY"), 48);
    EXPECT_EQ(r.number("nextGeometryBlock"), 1);
}

TEST(StartUp, AKeyEndsTheReadingAndIsLeftForTheTitle) {
    // A key at count 3000 cuts the reading time short. By 3500 the menu shows with "x" still in
    // typedCode, so the instructions page did not consume the key.
    const auto r = runZeb("3000 key x\n", {"--stop-at", "3500"});
    EXPECT_EQ(r.text("screen"), "menu");
    EXPECT_EQ(r.text("typedCode"), "x");
    EXPECT_EQ(r.number("heroX"), 30);  // the title's first step found the key
    EXPECT_EQ(r.number("heroY"), 48);
}

TEST(StartUp, WithoutColourGraphicsTheGameRefuses) {
    // With --mono and no --stop-at, the run ends by itself with status 1, and the clock shows how
    // long the refusal stayed up.
    const auto r = runZeb("", {"--mono"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.text("screen"), "refusal");
    EXPECT_EQ(r.text("screenMode"), "text80");
    EXPECT_EQ(r.number("clock"), 5000);
    ASSERT_EQ(r.textRows.size(), 25u);
    EXPECT_EQ(r.textRows[0], padded(" Sorry...This game requires a Color/Graphics Board"));
    for (std::size_t row = 1; row < 25; ++row) EXPECT_EQ(r.textRows[row], padded("")) << row;
}

TEST(StartUp, EscInTheMenuEndsWithAClearedTextScreen) {
    // keysAt gives "0 key x\n0 key Esc\n": the first key leaves the instructions and the title,
    // and Esc then quits from the menu, so no --stop-at is needed.
    const auto r = runZeb(keysAt(0, {"x", "Esc"}));
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.text("screen"), "exit");
    EXPECT_EQ(r.text("screenMode"), "text80");
    ASSERT_EQ(r.textRows.size(), 25u);
    for (const auto& row : r.textRows) EXPECT_EQ(row, padded(""));
}

// The next-room step with a start code typed in the menu.
struct CodeCase {
    // What was typed in the menu before nextRoom runs.
    const char* typed;
    // Room number before the call.
    float roomBefore;
    // Room number expected after the call.
    float room;
    // typedCode expected afterwards: cleared when the code chose a room, kept otherwise.
    const char* typedAfter;
    // Expected nextGeometryBlock.
    int nextBlock;
};

class StartCode : public ::testing::TestWithParam<CodeCase> {};

// The fields are set away from their start values (moverX1 150, oxygenTicks 2000, room1Counter 7),
// so the checks show that nextRoom resets them whatever the code.
TEST_P(StartCode, ChoosesTheRoomOnlyForZebAndADigitOneToFive) {
    const CodeCase c = GetParam();
    zeb::GameState g;
    zeb::Machine m;
    g.typedCode = c.typed;
    g.room = c.roomBefore;
    g.moverX1 = 150;
    g.oxygenTicks = 2000;
    g.room1Counter = 7;
    const zeb::Step next = zeb::nextRoom(g, m, 0);
    EXPECT_EQ(next.run, &zeb::setUpRoom);
    EXPECT_EQ(g.room, c.room);
    EXPECT_EQ(g.typedCode, c.typedAfter);
    EXPECT_EQ(g.nextGeometryBlock, c.nextBlock);
    EXPECT_EQ(g.moverX1, 86);
    EXPECT_EQ(g.moverX2, 136);
    EXPECT_EQ(g.moverX3, 114);
    EXPECT_EQ(g.oxygenTicks, 0);
    EXPECT_EQ(g.room1Counter, 0);
}

// Only "ZEB" followed by a single digit from 1 to 5 acts. "ZEB3" from room 0 gives room 3 and
// block 3 and clears the code. Lower case, a missing digit, two digits, 0, 6 or 7 just move one
// room on with block 1 and keep the code; "ZEB7" from room 2 gives room 3 and block 1.
INSTANTIATE_TEST_SUITE_P(
    Codes, StartCode,
    ::testing::Values(CodeCase{"", 0, 1, "", 1}, CodeCase{"ZEB3", 0, 3, "", 3},
                      CodeCase{"ZEB5", 0, 5, "", 5}, CodeCase{"ZEB1", 0, 1, "", 1},
                      CodeCase{"zeb3", 0, 1, "zeb3", 1}, CodeCase{"ZEB", 0, 1, "ZEB", 1},
                      CodeCase{"ZEB34", 0, 1, "ZEB34", 1}, CodeCase{"ZEB7", 0, 1, "ZEB7", 1},
                      CodeCase{"ZEB0", 0, 1, "ZEB0", 1}, CodeCase{"ZEB6", 0, 1, "ZEB6", 1},
                      // A code that names no room never acts at a later room either.
                      CodeCase{"ZEB7", 2, 3, "ZEB7", 1}, CodeCase{"X-TRA", 4, 5, "X-TRA", 1}));

// Play leaves a room for good by the exits start-up names: a completed room
// goes to the next room, the last man lost to the high-score check.
TEST(StartUp, NamesTheScreensARoomIsLeftFor) {
    zeb::GameState g;
    zeb::Machine m;
    zeb::setScreenMode(m.screen, zeb::ScreenMode::graphicsMode);
    // linkRoomExits has to run first: it sets where completeRoom and endOfLife lead.
    zeb::linkRoomExits(g);
    g.room = 6;
    g.oxygenTicks = 2950;  // no bonus steps to count
    EXPECT_EQ(zeb::completeRoom(g, m, 0).run, &zeb::nextRoom);
    // One life left makes this loss the last man.
    g.lives = 1;
    EXPECT_EQ(zeb::endOfLife(g, m, 0).run, &zeb::checkHighScore);
}

TEST(NextRoom, AfterRoomFiveComesTheHalftimeShow) {
    zeb::GameState g;
    zeb::Machine m;
    g.room = 5;
    g.typedCode = "ZEB2";
    // Leaving room 5 goes to halftimeShow and counts the room up to 6 without using the typed
    // code.
    EXPECT_EQ(zeb::nextRoom(g, m, 0).run, &zeb::halftimeShow);
    EXPECT_EQ(g.room, 6);
    EXPECT_EQ(g.typedCode, "ZEB2");
}

}  // namespace
