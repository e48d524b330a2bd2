// The five best scores: read from HS.DAT at start-up, the check at game
// over, the name entry, the save and the view.
#include <cstdio>
#include <cstring>

#include "machine/machine.h"
#include "shell/high_score_disk.h"
#include "shell/high_score_file.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace zeb {

namespace {

// The game has no recovery for a failing disk: it says what went wrong, on
// the screen and on standard error, and ends. The old file is untouched.
[[noreturn]] void fileFailure(Machine& m, const char* what, int err) {
    const char* reason = std::strerror(err);
    std::fprintf(stderr, "zeb: cannot %s HS.DAT: %s\n", what, reason);
    char line[48];
    std::snprintf(line, sizeof line, "Cannot %s HS.DAT:", what);
    locate(m.screen, 1, 1);
    printText(m.screen, {line}, Ending::newline);
    printText(m.screen, {reason}, Ending::semicolon);
    endRun(m, 1);
}

void writeTable(Machine& m, const HighScoreTable& table, const char* what) {
    const int err = replaceFileSafely(highScorePath, formatHighScores(table));
    if (err != 0) fileFailure(m, what, err);
}

// Keys that would break the file's items if they stood in a name: the
// comma and the double quote end or start an item, the line ends end the
// line and 26 is the end mark. Carriage return alone is Enter and never
// gets here; inside an extended key it is refused too.
bool refusedInName(const std::string& key) {
    for (const char c : key) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r' || c == highScoreEndMark) return true;
    }
    return false;
}

}  // namespace

void loadHighScores(GameState& g, Machine& m) {
    std::string data;
    const int err = readHighScoreFile(highScorePath, data);
    if (err != 0) fileFailure(m, "read", err);

    HighScoreTable table;
    if (!parseHighScores(data, table)) {
        // Missing, short or unreadable as ten items: the default table
        // replaces the file as a whole, without a message.
        table = defaultHighScores();
        writeTable(m, table, "create");
    }
    for (int p = 1; p <= 5; ++p) {
        g.hiName[p] = table.name[p];
        g.hiScore[p] = table.score[p];
    }
}

Step checkHighScore(GameState& g, Machine&, int) {
    // Strictly less: a tie ranks below the older score.
    for (int p = 1; p <= 5; ++p) {
        if (g.hiScore[p] < g.score) return goTo(enterName, p);
    }
    return goTo(mainMenu);
}

Step enterName(GameState& g, Machine& m, int position) {
    g.screen = "nameEntry";
    clearScreen(m.screen);
    locate(m.screen, 10, 12);
    printText(m.screen, {"High Score !!"}, Ending::newline);
    locate(m.screen, 15, 12);
    printText(m.screen, {" #", position, " - "}, Ending::semicolon);
    locate(m.screen, 0, 0, 1);
    g.scratchN = 0;
    g.workString.clear();

    for (;;) {
        g.key = readKey(m);
        if (g.key.empty()) {
            idleYield(m);
            continue;
        }
        if (g.key == "\r") break;
        if (g.key == "\b") {
            if (g.scratchN == 0) continue;
            g.nameColumn = static_cast<float>(cursorColumn(m.screen) - 1);
            locate(m.screen, 0, roundValue(g.nameColumn));
            printText(m.screen, {" "}, Ending::semicolon);
            locate(m.screen, 0, roundValue(g.nameColumn));
            g.scratchN -= 1;
            g.workString.pop_back();
            continue;
        }
        if (refusedInName(g.key)) continue;
        // Every other key counts as one of the ten, an extended key whole.
        printText(m.screen, {std::string_view(g.key)}, Ending::semicolon);
        g.workString += g.key;
        g.scratchN += 1;
        if (g.scratchN == 10) break;
    }

    for (int q = 5; q >= position; --q) {
        g.hiScore[q + 1] = g.hiScore[q];
        g.hiName[q + 1] = g.hiName[q];
    }
    g.hiScore[position] = g.score;
    g.hiName[position] = g.workString;
    saveHighScores(g, m);
    clearScreen(m.screen);
    return goTo(showHighScores);
}

void saveHighScores(GameState& g, Machine& m) {
    HighScoreTable table;
    for (int p = 1; p <= 5; ++p) {
        table.name[p] = g.hiName[p];
        table.score[p] = g.hiScore[p];
    }
    writeTable(m, table, "write");
}

Step showHighScores(GameState& g, Machine& m, int) {
    g.screen = "highScores";
    clearScreen(m.screen);
    locate(m.screen, 5, 14);
    printText(m.screen, {"High Scores"}, Ending::newline);
    for (int p = 1; p <= 5; ++p) {
        locate(m.screen, p + 7, 8);
        printUsing(m.screen, "\\        \\ - #######", {std::string_view(g.hiName[p]), g.hiScore[p]},
                   Ending::newline);
    }
    return goTo(mainMenu);
}

}  // namespace zeb
