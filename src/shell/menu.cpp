// The main menu, drawn in a box over whatever picture is on the screen, its
// key loop, the level prompt of a new game and the difficulty table.
#include <cstdint>
#include <string>

#include "machine/machine.h"
#include "shell/menu_lines.h"
#include "shell/shell.h"
#include "world/game_state.h"
#include "world/room_data.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

constexpr char escapeKey = 27;
constexpr std::size_t longestCode = 4;  // a start code is four characters

// robotsFire, robotsTurnToHero, robotStep, beamReach for levels 1-5; every higher level plays as 5.
constexpr float difficultyTable[5][4] = {
    {0, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 1, 60}, {0, 1, 2, 0}, {1, 1, 2, 80},
};

// The sound switch stores the 16-bit complement, so it goes 1 -> -2 -> 1.
float complement16(float value) {
    const auto bits = static_cast<std::int16_t>(roundValue(value));
    return static_cast<float>(static_cast<std::int16_t>(~bits));
}

// Reprints the menu from `fromRow` and empties typedCode, as every drawing
// of the menu does.
void redrawFrom(GameState& g, Machine& m, int fromRow) {
    printMenuLines(g, m, fromRow);
    g.typedCode.clear();
}

// One key of the menu. Returns true with `next` set when the key leaves the
// menu; false when the menu goes on reading keys.
bool dispatchKey(GameState& g, Machine& m, Step& next) {
    const std::string& key = g.key;
    const char c = key.size() == 1 ? key[0] : '\0';
    if (key.size() == 1 && c == escapeKey) {
        next = goTo(quitGame);
        return true;
    }
    if (c == 'S' || c == 's') {
        g.soundOn = complement16(g.soundOn);
        redrawFrom(g, m, 21);
        return false;
    }
    if (c == 'C' || c == 'c') {
        if (g.controlMode == joystickMode) g.controlMode = keyboardMode;
        else if (g.controlMode == keyboardMode) g.controlMode = joystickMode;
        m.input.stickControl = g.controlMode != keyboardMode;
        if (m.onControlChosen != nullptr) m.onControlChosen(m, g.controlMode == keyboardMode);
        redrawFrom(g, m, 22);
        return false;
    }
    if (c == 'P' || c == 'p') {
        next = goTo(newGame);
        return true;
    }
    if (c == 'V' || c == 'v') {
        next = goTo(showHighScores);
        return true;
    }
    // Anything else is collected for a start code; a fifth character empties it.
    g.typedCode += key;
    if (g.typedCode.size() > longestCode) g.typedCode.clear();
    return false;
}

// The key loop: no pause between polls except the idle yield after a pass
// that found no key. The joystick button starts a game under either control.
Step keyLoop(GameState& g, Machine& m) {
    for (;;) {
        g.key = readKey(m);
        if (stickButton(m) == -1) return goTo(newGame);  // the key just read is dropped
        Step next;
        if (dispatchKey(g, m, next)) return next;
        if (g.key.empty()) idleYield(m);
    }
}

}  // namespace

void drawMenuBox(Machine& m) {
    fillBox(m.screen, 53, 146, 258, 198, 0);
    drawBox(m.screen, 53, 146, 258, 198, 3);
}

void printMenuLines(const GameState& g, Machine& m, int fromRow) {
    if (fromRow <= 20) {
        locate(m.screen, 20, 10);
        printText(m.screen, {"P   -  Play game"}, Ending::newline);
    }
    if (fromRow <= 21) {
        locate(m.screen, 21, 10);
        // Both texts are 21 columns, so either covers the other.
        printText(m.screen, {g.soundOn == 1 ? "S   -  Play Sound on " : "S   -  Play Sound off"},
                  Ending::newline);
    }
    if (fromRow <= 22) {
        locate(m.screen, 22, 10);
        printText(
            m.screen,
            {g.controlMode == keyboardMode ? "C   -  Keyboard Control" : "C   -  Joystick Control"},
            Ending::newline);
    }
    locate(m.screen, 23, 10);
    printText(m.screen, {"V   -  Veiw High Scores"}, Ending::newline);
    locate(m.screen, 24, 8);
    printText(m.screen, {"`esc' -  Exit to DOS"}, Ending::semicolon);  // row 24: no scroll
}

Step mainMenu(GameState& g, Machine& m, int) {
    g.screen = "menu";
    locate(m.screen, 0, 0, 0);
    drawMenuBox(m);
    redrawFrom(g, m, 20);
    return keyLoop(g, m);
}

Step menuDispatch(GameState& g, Machine& m, int) {
    g.screen = "menu";
    Step next;
    if (dispatchKey(g, m, next)) return next;
    return keyLoop(g, m);
}

void resetGame(GameState& g, Machine& m) {
    clearScreen(m.screen);
    rewindRoomData(g);
    g.lives = 3;
    g.room = 0;
    g.score = 0;
    g.level = 1;
    g.heroDx = 0;
    g.heroDy = 0;
    g.fallHeight = 0;
}

Step newGame(GameState& g, Machine& m, int) {
    resetGame(g, m);
    clearScreen(m.screen);
    g.screen = "levelPrompt";
    locate(m.screen, 23, 4, 0);
    printText(m.screen, {"(Can you find the Special room?)"}, Ending::newline);
    locate(m.screen, 12, 14);
    printText(m.screen, {"Level (1-5)?"}, Ending::semicolon);

    // Only "1" to "5" are taken; every other key is dropped without an echo.
    for (;;) {
        g.key = readKey(m);
        if (!g.key.empty() && g.key[0] >= '1' && g.key[0] <= '5') break;
        if (g.key.empty()) idleYield(m);
    }
    printText(m.screen, {std::string_view(g.key)}, Ending::newline);  // the echo
    g.level = static_cast<float>(g.key[0] - '0');
    applyDifficulty(g);
    return goTo(nextRoom);
}

void applyDifficulty(GameState& g) {
    int row = roundValue(g.level);
    if (row > 5) row = 5;
    if (row < 1) row = 1;  // never below 1 in play
    const float* values = difficultyTable[row - 1];
    g.robotsFire = values[0];
    g.robotsTurnToHero = values[1];
    g.robotStep = values[2];
    g.beamReach = values[3];
}

}  // namespace zeb
