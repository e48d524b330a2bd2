// The instructions page: the story, the dangers and the keyboard controls on
// the 80-column text screen, left up while the start-up goes on.
#include <string_view>

#include "machine/machine.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace zeb {

namespace {

// The heading: a rule of code page 437 line characters (196) with the name
// set into it between a right tee (180) and a left tee (195); 79 columns.
constexpr char headingBytes[] =
    " "
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xB4"
    "BRUMBEL ZEB"
    "\xC3"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
constexpr std::string_view heading{headingBytes, sizeof headingBytes - 1};
static_assert(heading.size() == 79);

// Rows 1-17; row 1 is printed from column 25.
constexpr std::string_view storyLines[] = {
    "(Press Ctrl+Numlock to pause)",
    "",
    heading,
    "   Zeb is the Brumbel on an automated space station. Unfortunately , The Robots",
    "have gone Berzerk!!! And are after Zeb , the only Human they know of.  Zeb must",
    "find all his keys and escape the space station ,or be killed by the Mad Robots.",
    "",
    "   Zeb's keys are located around the station in  5  different rooms.  Obstacles",
    "which Zeb must avoid include:   The Mad Robots , Long Jumps and Falls , and Low",
    "Oxygen.  In  some  of the  rooms are Special devices which may help Zeb escape",
    "the robots such as the slides in room #2.",
    "",
    "   After finishing five rooms there is a special halftime and then play resumes",
    "only the robots are madder!  There are  Five  difficulty levels, Five different",
    "Halftimes , and a Special room. The special room is hidden , but finding it may",
    "be profitable. Can you find the special room?",
    "",
};

// Rows 18-23; row 18 is printed from column 32.
constexpr std::string_view controlLines[] = {
    "Keyboard Controls",
    "                  Left & right arrows  -  move Zeb Left & right.",
    "                     Up & down arrows  -  move Zeb up & down.",
    "                             Spacebar  -  Make Zeb jump.",
    "                      End & PgDn keys  -  move Zeb Left & right.",
    "                                          one space only.",
};

}  // namespace

void showInstructions(GameState& g, Machine& m) {
    setScreenMode(m.screen, ScreenMode::textMode80);
    clearScreen(m.screen);
    g.screen = "instructions";
    locate(m.screen, 1, 1, 0);  // the cursor stays hidden on this page
    locate(m.screen, 0, 25);
    for (std::string_view line : storyLines) printText(m.screen, {line}, Ending::newline);
    locate(m.screen, 0, 32);
    for (std::string_view line : controlLines) printText(m.screen, {line}, Ending::newline);
}

}  // namespace zeb
