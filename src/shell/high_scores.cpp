// The five best scores: read from HS.DAT at start-up, the check at game
// over, the name entry, the save and the view.
#include <cstdio>
#include <cstring>

#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "os/player_dirs.h"
#include "os/safe_file.h"
#include "shell/high_score_disk.h"
#include "shell/high_score_file.h"
#include "shell/shell.h"
#include "world/game_state.h"

namespace zeb {

namespace {

// The old file stays as it was, so the table on the disk is never lost; the
// player hears of it on standard error (and, from the name entry, on the
// screen) and plays on with the table in memory.
void tellFileFailure(const std::string& what, const std::string& path, int err) {
    tellPlayer("cannot %s %s: %s", what.c_str(), path.c_str(), std::strerror(err));
}

// Start-up found no way to keep the table on the disk: the game goes on
// with the table in memory and says so once, and saves nothing this run.
void scoresNotKept(Machine& m, const std::string& what, const std::string& path, int err) {
    tellPlayer("cannot %s %s: %s; high scores will not be kept", what.c_str(), path.c_str(),
               std::strerror(err));
    m.disk.keepsFiles = false;
    m.playerNote = "high scores will not be kept (cannot " + what + " " + path + ")";
}

void useTable(GameState& g, const HighScoreTable& table) {
    for (int p = 1; p <= 5; ++p) {
        g.hiName[p] = table.name[p];
        g.hiScore[p] = table.score[p];
    }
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
    const std::string path = fileIn(m.disk.folder, highScoreName);
    std::string data;
    bool found = false;
    if (const int err = readHighScoreFile(path.c_str(), data, &found); err != 0) {
        // A directory in its place, or no permission: never touched.
        useTable(g, defaultHighScores());
        scoresNotKept(m, "read", path, err);
        return;
    }

    HighScoreTable table;
    if (parseHighScores(data, table)) {
        useTable(g, table);
        return;
    }
    // Missing, short or unreadable as ten items: the default table replaces
    // the file as a whole. A file that held anything at all is copied aside
    // first and the player is told where; a missing or empty one goes
    // without a word.
    useTable(g, defaultHighScores());
    if (const int refusal = writeRefusal(linkTarget(path)); refusal != 0) {
        scoresNotKept(m, "write", path, refusal);
        return;
    }
    if (!data.empty()) {
        std::string kept;
        if (const int err = copyAside(path.c_str(), ".damaged", kept); err != 0) {
            scoresNotKept(m, "keep a copy of the damaged", path, err);
            return;
        }
        tellPlayer("%s was damaged: kept as %s, the default table replaces it", path.c_str(),
                   kept.c_str());
    }
    if (const int err = replaceFileSafely(path.c_str(), formatHighScores(defaultHighScores()));
        err != 0)
        scoresNotKept(m, found ? "write" : "create", path, err);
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
    if (const int err = saveHighScores(g, m); err != 0) return goTo(showSaveFailure, err);
    clearScreen(m.screen);
    return goTo(showHighScores);
}

int saveHighScores(GameState& g, Machine& m) {
    if (!m.disk.keepsFiles) return 0;  // said once at start-up
    HighScoreTable table;
    for (int p = 1; p <= 5; ++p) {
        table.name[p] = g.hiName[p];
        table.score[p] = g.hiScore[p];
    }
    const std::string path = fileIn(m.disk.folder, highScoreName);
    const int err = replaceFileSafely(path.c_str(), formatHighScores(table));
    if (err != 0) tellFileFailure("write", path, err);
    return err;
}

// The save failed: the message stays over the name entry until a key is
// pressed, then the table (new entry and all, kept for the rest of the run)
// is shown as after any name entry.
Step showSaveFailure(GameState& g, Machine& m, int err) {
    locate(m.screen, 1, 1);
    printText(m.screen, {"Cannot write HS.DAT:"}, Ending::newline);
    printText(m.screen, {std::strerror(err)}, Ending::newline);
    printText(m.screen, {"Press a key"}, Ending::semicolon);
    for (;;) {
        g.key = readKey(m);
        if (!g.key.empty()) break;
        idleYield(m);
    }
    clearScreen(m.screen);
    return goTo(showHighScores);
}

Step showHighScores(GameState& g, Machine& m, int) {
    g.screen = "highScores";
    clearScreen(m.screen);
    locate(m.screen, 5, 14);
    printText(m.screen, {"High Scores"}, Ending::newline);
    for (int p = 1; p <= 5; ++p) {
        locate(m.screen, p + 7, 8);
        printUsing(m.screen, "\\        \\ - #######",
                   {std::string_view(g.hiName[p]), g.hiScore[p]}, Ending::newline);
    }
    return goTo(mainMenu);
}

}  // namespace zeb
