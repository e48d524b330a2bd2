// The program's start-up, the next-room step through which every game
// enters its rooms, and the way out.
#include <cstdio>
#include <string>

#include "machine/machine.h"
#include "play/play.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/movers.h"
#include "world/room_data.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

constexpr const char* refusalText = " Sorry...This game requires a Color/Graphics Board";

// How long the instructions page is held when no key is pressed.
constexpr std::int64_t readingTimeCounts = 10000;

// The room named by a start code "ZEBn" in typedCode, or 0 when it names
// none of the rooms 1-5 a game can start in.
int startCodeRoom(const GameState& g) {
    const std::string& code = g.typedCode;
    if (code.size() != 4 || code.compare(0, 3, "ZEB") != 0) return 0;
    if (code[3] < '1' || code[3] > '5') return 0;
    return code[3] - '0';
}

}  // namespace

void linkRoomExits(GameState& g) {
    g.exits.nextRoom = nextRoom;
    g.exits.gameOver = checkHighScore;
}

Step startUp(GameState& g, Machine& m, int startControl) {
    // The record is created with every number 0 and every string empty, so
    // there is nothing to clear; assigning a fresh one would also drop the
    // string capacity reserved so that play never allocates.
    linkRoomExits(g);

    if (!m.backend->hasColourDisplay(m) || m.noDisplay) {
        setScreenMode(m.screen, ScreenMode::textMode80);
        printText(m.screen, {refusalText}, Ending::newline);
        if (m.noDisplay) {  // no screen to read it on: say it on standard output too
            std::printf("%s\n", refusalText);
            std::fflush(stdout);
        }
        g.screen = "refusal";
        pause(m, 5000);
        endRun(m, 1);
    }

    showInstructions(g, m);
    const std::int64_t shownAtUs = m.clockUs;
    loadHighScores(g, m);
    enableStickButton(m);
    resetMovers(g);
    g.soundOn = 1;
    // The game's own start is joystick control (0); the player may have
    // asked for the keyboard from the outset.
    g.controlMode = static_cast<float>(startControl);
    m.input.stickControl = g.controlMode != keyboardMode;

    // The page is held for reading until the time is up or a key is pressed;
    // the key stays queued for the title.
    for (;;) {
        if (keyWaiting(m)) break;
        if (m.clockUs - shownAtUs >= readingTimeCounts * usPerCount) break;
        idleYield(m);
    }

    setScreenMode(m.screen, ScreenMode::graphicsMode);
    clearScreen(m.screen);
    setColour(m.screen, 0, 0);
    loadRoomTables(g, m);
    clearScreen(m.screen);
    return goTo(showTitle);
}

Step nextRoom(GameState& g, Machine&, int) {
    g.room += 1;
    if (g.room > 5) return goTo(halftimeShow);

    // A start code acts only when it names a room 1-5; it is used up then.
    // "ZEB" with any other fourth character starts in room 1 as without a
    // code and stays in typedCode, where it can never act.
    if (const int n = startCodeRoom(g); n != 0) {
        g.room = static_cast<float>(n);
        skipToRoom(g, n);
    }

    resetMovers(g);
    g.oxygenTicks = 0;
    g.room1Counter = 0;
    return goTo(setUpRoom);
}

Step quitGame(GameState& g, Machine& m, int) {
    setScreenMode(m.screen, ScreenMode::textMode80);
    clearScreen(m.screen);
    g.screen = "exit";
    endRun(m, 0);
}

}  // namespace zeb
