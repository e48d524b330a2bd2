// The zeb program end to end: its command line, exit statuses, the dumps
// and the replay of a recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "program/options_table.h"
#include "support/run_zeb.h"
#include "world/game_state.h"
#include "world/state_dump.h"

namespace {

using zebtest::readFile;
using zebtest::writeFile;

using zebtest::runZeb;
using zebtest::ZebRun;

using Result = zebtest::ShellRun;
using zebtest::lineCount;

Result run(const std::string& args, const std::string& dir = zebtest::makeTempDir()) {
    return zebtest::runZebCommand(args, dir);
}

TEST(CommandLine, VersionPrints) {
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("zeb ", 0), 0u);
}

// --- Where the options are listed ---------------------------------------
// --help and the manual page are written from optionTable; the README's
// tables and the page's options are written by hand. Each listing is read
// back as the set of what it names and held to the table.

std::string source(const std::string& path) { return readFile(std::string(ZEB_SOURCE_DIR) + path); }

// An option as --help and the manual page head its entry: "--scale N",
// "--help, -h".
std::set<std::string> headOf(const zeb::OptionSpec& o) {
    std::string head = o.name;
    if (o.shortName != nullptr) head += std::string(", ") + o.shortName;
    if (o.argument != nullptr) head += std::string(" ") + o.argument;
    return {head};
}

// An option as the README's table names it: its names, without arguments.
std::set<std::string> namesOf(const zeb::OptionSpec& o) {
    std::set<std::string> names{o.name};
    if (o.shortName != nullptr) names.insert(o.shortName);
    return names;
}

// The heads of --help's entries: "  HEAD" padded to column 24, then the text.
std::set<std::string> helpHeads(const std::string& help) {
    std::set<std::string> heads;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        EXPECT_TRUE(line.size() > 25 && line[24] == ' ')
            << "a head wider than its column: " << line;
        std::string head = line.substr(2, 22);
        head.erase(head.find_last_not_of(' ') + 1);
        heads.insert(head);
    }
    return heads;
}

// The heads of the manual page's entries: ".TP" and a line that starts in
// bold ("\fB\-\-scale\fR \fIN\fR"), read as plain text.
std::set<std::string> manualHeads(const std::string& page) {
    std::set<std::string> heads;
    for (std::size_t at = page.find(".TP\n\\fB"); at != std::string::npos;
         at = page.find(".TP\n\\fB", at + 1)) {
        const std::size_t from = at + 4;
        std::string head;
        const std::string roff = page.substr(from, page.find('\n', from) - from);
        for (std::size_t i = 0; i < roff.size(); ++i) {
            if (roff[i] != '\\') {
                head += roff[i];
            } else if (roff[i + 1] == '-') {  // \- is a hyphen
                head += '-';
                ++i;
            } else {
                i += 2;  // a change of font: \fB, \fI, \fR
            }
        }
        heads.insert(head);
    }
    return heads;
}

// What the first column of the README's first table under `heading` names:
// each word in backquotes there, up to a blank or `end` ("--scale" of
// "`--scale N`", "speed" of "`speed=PERCENT`" with end '=').
std::set<std::string> readmeTableNames(const std::string& heading, char end) {
    std::set<std::string> names;
    const std::string readme = source("/README.md");
    std::size_t at = readme.find("\n" + heading + "\n");
    EXPECT_NE(at, std::string::npos) << heading;
    if (at == std::string::npos) return names;
    at = readme.find("\n|", at);
    std::istringstream lines(readme.substr(at + 1));
    int row = 0;
    for (std::string line; std::getline(lines, line) && line.rfind('|', 0) == 0; ++row) {
        if (row < 2) continue;  // the header and its rule
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos;
             open = cell.find('`', open + 1)) {
            const std::size_t close = cell.find('`', open + 1);
            const std::string word = cell.substr(open + 1, close - open - 1);
            names.insert(word.substr(0, std::min(word.find(' '), word.find(end))));
            open = close;
        }
    }
    EXPECT_GT(row, 2) << "no table under " << heading;
    return names;
}

void expectSameNames(const std::set<std::string>& wanted, const std::string& from,
                     const std::set<std::string>& listed, const std::string& where) {
    for (const std::string& name : wanted)
        EXPECT_EQ(listed.count(name), 1u) << name << " is in " << from << " but not in " << where;
    for (const std::string& name : listed)
        EXPECT_EQ(wanted.count(name), 1u) << name << " is in " << where << " but not in " << from;
}

// Every option of optionTable is in --help, the manual page (build/zeb.6,
// made by the build) and the README's options table, and they list no other.
TEST(OptionListings, HoldEveryOptionOfTheTableAndNoOther) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    const std::string manual = readFile(std::string(ZEB_BUILD_DIR) + "/zeb.6");
    ASSERT_NE(manual, "") << "the build writes build/zeb.6";
    const struct {
        const char* where;
        std::set<std::string> listed;
        std::set<std::string> (*shown)(const zeb::OptionSpec&);
    } listings[] = {
        {"zeb --help", helpHeads(help.out), headOf},
        {"the manual page", manualHeads(manual), headOf},
        {"the README's options table", readmeTableNames("### Options", ' '), namesOf},
    };
    for (const auto& l : listings) {
        std::set<std::string> wanted;
        for (const zeb::OptionSpec& o : zeb::optionTable) wanted.merge(l.shown(o));
        expectSameNames(wanted, "optionTable", l.listed, l.where);
    }
}

// The page reads its options from its address in web_main.cpp (`name ==
// "speed"`), under the command line's names; the README's table of the
// page's options lists the same.
TEST(OptionListings, ThePagesOptionsAreTheReadmesAndTheCommandLinesNames) {
    const std::string program = source("/src/web/web_main.cpp");
    std::set<std::string> read;
    const std::string mark = "name == \"";
    for (std::size_t at = program.find(mark); at != std::string::npos;
         at = program.find(mark, at + 1)) {
        const std::size_t from = at + mark.size();
        read.insert(program.substr(from, program.find('"', from) - from));
    }
    ASSERT_GE(read.size(), 5u) << "web_main.cpp reads no options as `name == \"...\"`";
    expectSameNames(read, "web_main.cpp", readmeTableNames("### Play in a browser", '='),
                    "the README's table of the page's options");
    for (const std::string& name : read) {
        bool found = false;
        for (const zeb::OptionSpec& o : zeb::optionTable) found = found || o.name == "--" + name;
        EXPECT_TRUE(found) << name << " of the page is no option of the command line";
    }
}

TEST(CommandLine, DashHIsHelp) {
    const Result h = run("-h");
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, run("--help").out);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The files a run left in its folder, beside the runner's own.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt") names.insert(name);
    }
    return names;
}

// Options each fine alone that make no run together: one line, status 2,
// nothing started, the script untouched.
TEST(CommandLine, RunsThatCouldNotWorkAreRefused) {
    const struct {
        const char* args;
        const char* named;
    } cases[] = {
        {"--headless", "--headless needs --script or --stop-at"},
        {"--headless --script game.zs --record game.zs", "--record names the script being played"},
        {"--script game.zs --record ./game.zs", "--record names the script being played"},
        {"--headless --script link.zs --record game.zs", "--record names the script being played"},
        {"--headless --stop-at 0 --data-dir d --user-data", "--data-dir and --user-data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string dir = zebtest::makeTempDir();
        writeFile(dir + "/game.zs", "0 key V\n");
        std::filesystem::create_symlink("game.zs", dir + "/link.zs");
        const Result r = run(std::string(c.args) + " --dump-state state.txt", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(readFile(dir + "/game.zs"), "0 key V\n");
        EXPECT_EQ(filesIn(dir), (std::set<std::string>{"game.zs", "link.zs"}));
        std::filesystem::remove_all(dir);
    }
}

// An existing recording is replaced only by a run that ends: a run that
// cannot even open its window leaves it as it was, and says why (with a
// hint to run without one).
TEST(CommandLine, AnExistingRecordingIsReplacedOnlyWhenTheRunEnds) {
    const std::string dir = zebtest::makeTempDir();
    writeFile(dir + "/old.zs", "frame-ms 35\n0 key P\n");
    const Result noWindow = zebtest::runZebCommand("--record old.zs --stop-at 100", dir,
                                                   "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(noWindow.status, 1);
    EXPECT_NE(noWindow.err.find("zeb: no window could be opened (neither DISPLAY nor "
                                "WAYLAND_DISPLAY is set); try --headless"),
              std::string::npos)
        << noWindow.err;
    EXPECT_EQ(noWindow.err.find("Sorry"), std::string::npos) << "the game's refusal is for --mono";
    EXPECT_EQ(readFile(dir + "/old.zs"), "frame-ms 35\n0 key P\n");
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"old.zs"}) << "nothing left behind";

    const Result replaced = run("--headless --stop-at 100 --record old.zs", dir);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(readFile(dir + "/old.zs"), "frame-ms 35\ncontrol joystick\n100 stop\n");
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"HS.DAT", "old.zs"}));
    std::filesystem::remove_all(dir);
}

// --data-dir: HS.DAT lives there, the folder made when missing, nothing in
// the current directory. The desktop menu's entry starts the game with the
// user's data folder, $XDG_DATA_HOME/zeb or ~/.local/share/zeb, made for the
// user alone.
TEST(PlayerFolder, HoldsTheHighScoresWhereverTheGameIsStarted) {
    const std::string dir = zebtest::makeTempDir();
    const Result given = run("--headless --stop-at 100 --data-dir new/deeper", dir);
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_TRUE(exists(dir + "/new/deeper/HS.DAT"));
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"new"});

    // The menu entry's command, as a desktop runs it: in the home folder.
    const std::string entry = readFile(std::string(ZEB_SOURCE_DIR) + "/data/zeb.desktop");
    const std::size_t exec = entry.find("\nExec=zeb");
    ASSERT_NE(exec, std::string::npos) << entry;
    const std::size_t from = exec + 10;
    const std::string entryArgs = entry.substr(from, entry.find('\n', from) - from);
    const std::string home = dir + "/home";
    std::filesystem::create_directory(home);
    const Result menu = zebtest::runZebCommand(entryArgs + " --headless --stop-at 100", home,
                                               "env -u XDG_DATA_HOME HOME='" + home + "'");
    EXPECT_EQ(menu.status, 0) << menu.err;
    EXPECT_TRUE(exists(home + "/.local/share/zeb/HS.DAT")) << "Exec=zeb" << entryArgs;
    EXPECT_EQ(filesIn(home), std::set<std::string>{".local"});
    EXPECT_EQ(std::filesystem::status(home + "/.local/share/zeb").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    const Result xdg = zebtest::runZebCommand(entryArgs + " --headless --stop-at 100", home,
                                              "env XDG_DATA_HOME='" + dir + "/xdg'");
    EXPECT_EQ(xdg.status, 0) << xdg.err;
    EXPECT_TRUE(exists(dir + "/xdg/zeb/HS.DAT"));
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, BadOptionsAndValuesStopWithStatus2AndOneLine) {
    const struct {
        const char* args;
        const char* named;
    } cases[] = {
        {"--headless --bogus", "--bogus"},
        {"--headless --scale 0", "--scale"},
        {"--headless --scale x", "--scale"},
        {"--headless --scale", "--scale"},
        {"--headless --speed 9", "--speed"},
        {"--headless --speed 1001", "--speed"},
        {"--headless --frame-ms 0", "--frame-ms"},
        {"--headless --frame-ms 1001", "--frame-ms"},
        {"--headless --volume 101", "--volume"},
        {"--headless --aspect wide", "--aspect"},
        {"--headless --control mouse", "--control"},
        {"--headless --control", "--control"},
        {"--headless --stop-at 1.2345", "--stop-at"},
        {"--headless --stop-at -1", "--stop-at"},
        {"--headless=yes", "--headless"},
        {"--headless --script missing.zs", "missing.zs"},
        {"--headless extra", "extra"},
    };
    for (const auto& c : cases) {
        const std::string dir = zebtest::makeTempDir();
        const Result r = run(std::string(c.args) + " --dump-state state.txt", dir);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(lineCount(r.err), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
        // Nothing started: no dump was written.
        EXPECT_EQ(readFile(dir + "/state.txt"), "") << c.args;
    }
}

TEST(CommandLine, BadScriptLineIsNamedByFileAndLine) {
    const std::string dir = zebtest::makeTempDir();
    writeFile(dir + "/bad.zs", "# replay\n0 key P\n5 key Nope\n");
    const Result r = run("--headless --script bad.zs", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "bad.zs:3: unknown key \"Nope\"\n");
}

TEST(CommandLine, UnwritableOutputFileStopsWithStatus1) {
    for (const char* option : {"--dump-state", "--dump-screen", "--sound-log", "--record"}) {
        const Result r = run(std::string("--headless --stop-at 0 ") + option + " no/such/dir/f");
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(lineCount(r.err), 1) << option << ": " << r.err;
        EXPECT_NE(r.err.find("no/such/dir/f"), std::string::npos) << r.err;
    }
}

TEST(HeadlessRun, StopsAtTheStopTimeWithAllThreeDumps) {
    // The instructions page is held for 10000 counts: the stop comes first.
    const ZebRun r = runZeb("", {"--stop-at", "2000.5"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.state.at("clock"), "2000.5");
    EXPECT_EQ(r.state.at("screen"), "instructions");
    EXPECT_EQ(r.state.at("screenMode"), "text80");
    ASSERT_EQ(r.textRows.size(), 25u);
    for (const auto& row : r.textRows) EXPECT_EQ(row.size(), 80u);
    for (const char* name :
         {"soundMode", "nextGeometryBlock", "rndState", "background", "palette", "bright",
          "cursorRow", "cursorColumn", "lastPointX", "lastPointY", "drawColour", "j", "robotX(3)",
          "itemX(20,20)", "hiName(6)", "roomName(6)", "robotStartY(10,3)"})
        EXPECT_EQ(r.state.count(name), 1u) << name;
}

TEST(HeadlessRun, AStopWhenARoomBeginsShowsTheRoomBeforeItsFirstFrame) {
    const ZebRun r = runZeb("0 key C\n0 key P\n0 key 1\n", {"--stop-at", "0"});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.state.at("clock"), "0");
    EXPECT_EQ(r.text("screen"), "room");
    EXPECT_EQ(r.number("room"), 1);
    EXPECT_EQ(r.pixels.size(), 64000u);
    EXPECT_EQ(r.soundLog, "");
}

// The clock times of the footsteps (tone 40) in a sound log.
std::vector<double> footsteps(const std::string& log) {
    std::vector<double> times;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(" tone 40 ") != std::string::npos) times.push_back(std::stod(line));
    }
    return times;
}

TEST(HeadlessRun, ScriptStopLineAndFrameMsAreHonoured) {
    // Zeb walks right; his footsteps fall on frames, so their times scale
    // with the frame period.
    const std::string walk = "0 key C\n0 key P\n0 key 1\n0 key Right\n";
    const ZebRun a = runZeb("frame-ms 20\n" + walk + "400 stop\n", {"--stop-at", "900"});
    EXPECT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(a.state.at("clock"), "400");
    // --frame-ms overrides the script's period.
    const ZebRun b = runZeb("frame-ms 20\n" + walk, {"--frame-ms", "50", "--stop-at", "1000"});
    EXPECT_EQ(b.status, 0) << b.errors;
    const std::vector<double> stepsA = footsteps(a.soundLog), stepsB = footsteps(b.soundLog);
    ASSERT_GE(stepsA.size(), 3u) << a.soundLog;
    ASSERT_GE(stepsB.size(), 3u) << b.soundLog;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(stepsB[k], stepsA[k] * 2.5) << k;
    EXPECT_GT(stepsA[1], 0);
}

// A replay without a window and without a stop time ends at the first wait
// after the game asked its script for more than it holds: here the frame
// after the one that read Right, or the first sample of the stick after the
// script's last event.
TEST(HeadlessRun, AScriptWithoutAStopEndsWhereTheScriptEnds) {
    const ZebRun keys = runZeb("0 key C\n0 key P\n0 key 1\n500 key Right\n");
    EXPECT_EQ(keys.status, 0) << keys.errors;
    EXPECT_EQ(keys.text("screen"), "room");
    EXPECT_GE(keys.number("clock"), 500);
    EXPECT_LE(keys.number("clock"), 500 + 2 * 35);
    EXPECT_EQ(keys.number("heroDx"), 1) << "Right was read";

    const ZebRun stick = runZeb("0 key P\n0 key 1\n700 stick 200 70\n");
    EXPECT_EQ(stick.status, 0) << stick.errors;
    EXPECT_GE(stick.number("clock"), 700);
    EXPECT_LE(stick.number("clock"), 700 + 2 * 35);
}

TEST(HeadlessRun, MonoIsRefusedWithStatus1) {
    const ZebRun r = runZeb("", {"--mono"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.text("screen"), "refusal");
}

// A recording begins with the frame period and the control the run started
// under, so that its replay, without the options of the run, starts the same.
TEST(HeadlessRun, ARecordingReplaysTheRunExactly) {
    const char* walk =
        "0 key P\n0 key 1\n+100 key Right\n+200 key Left\n+300 key Space\n"
        "1000 key Up\n1500 stick 200 50\n1600 button down\n1700 button up\n";
    const struct {
        std::string script;
        std::vector<std::string> args;
        const char* head;
    } cases[] = {
        // keyboard control
        {std::string("0 key C\n") + walk, {}, "frame-ms 35\ncontrol joystick\n"},
        // joystick control, the setting at start-up
        {"0 key P\n0 key 1\n100 stick 200 60\n400 stick 60 60\n600 button down\n"
         "700 button up\n900 stick 60 200\n2000.5 key Esc\n",
         {},
         "frame-ms 35\ncontrol joystick\n"},
        // keyboard control from the start, asked for on the command line
        // over the script's own line
        {std::string("control joystick\n") + walk,
         {"--control", "keyboard", "--frame-ms", "30"},
         "frame-ms 30\ncontrol keyboard\n"},
    };
    for (const auto& c : cases) {
        const std::string& script = c.script;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--stop-at", "3000", "--record", "rec.zs"});
        const ZebRun first = runZeb(script, args);
        ASSERT_EQ(first.status, 0) << first.errors;
        const std::string recording = readFile(first.dir + "/rec.zs");
        EXPECT_EQ(recording.rfind(c.head, 0), 0u) << recording;
        EXPECT_NE(recording.find("\n3000 stop\n"), std::string::npos) << recording;

        const ZebRun replay = runZeb(recording, {"--record", "rec2.zs"});
        ASSERT_EQ(replay.status, 0) << replay.errors;
        EXPECT_EQ(replay.state, first.state) << script;
        EXPECT_EQ(replay.pixels, first.pixels);
        EXPECT_EQ(replay.soundLog, first.soundLog);
        EXPECT_EQ(readFile(replay.dir + "/rec2.zs"), recording);
    }
}

// Every number and string field declared in the game state appears in the
// state dump under its own name, or, renamed in the code, under the name the
// dump has always given it (ZEB_FIELD_AS in world/state_dump.cpp).
TEST(StateDump, NamesEveryFieldOfTheGameState) {
    const std::map<std::string, std::string> dumpNameOf = {
        {"robotsFire", "diffA"},          {"robotsTurnToHero", "diffB"},
        {"robotStep", "diffC"},           {"beamReach", "diffD"},
        {"drawFallDeath", "drawSprite4"}, {"drawOxygenDeath", "drawSprite7"},
    };
    static zeb::GameState g;
    static zeb::Machine m;
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(zeb::writeStateDump(f, g, m));
    std::rewind(f);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::string s(line);
        std::string name = s.substr(0, s.find(' '));
        names.insert(name.substr(0, name.find('(')));
    }
    std::fclose(f);

    const std::string header = readFile(std::string(ZEB_SOURCE_DIR) + "/src/world/game_state.h");
    std::istringstream lines(header);
    std::string text;
    int fields = 0;
    while (std::getline(lines, text)) {
        // Declarations of numbers and strings: "float a = 0, b = 0;", "std::string s[7];"
        std::istringstream words(text);
        std::string type;
        words >> type;
        if (type != "float" && type != "std::string" && type != "int" && type != "unsigned")
            continue;
        std::string rest;
        std::getline(words, rest, ';');
        std::istringstream items(rest);
        std::string item;
        while (std::getline(items, item, ',')) {
            const std::size_t start = item.find_first_not_of(' ');
            if (start == std::string::npos) continue;
            std::size_t end = start;
            while (end < item.size() &&
                   (std::isalnum(static_cast<unsigned char>(item[end])) || item[end] == '_'))
                ++end;
            std::string name = item.substr(start, end - start);
            if (const auto renamed = dumpNameOf.find(name); renamed != dumpNameOf.end())
                name = renamed->second;
            EXPECT_EQ(names.count(name), 1u) << name;
            ++fields;
        }
    }
    EXPECT_GT(fields, 50);
    EXPECT_EQ(names.count("screen"), 1u);
    EXPECT_EQ(names.count("clock"), 1u);
}

TEST(StateDump, WritesNumbersShortestAndStringsEscaped) {
    static zeb::GameState g;
    static zeb::Machine m;
    g.heroX = 0.5f;
    g.score = 10000;
    g.hiScore[1] = 100000;  // plain decimal, not "1e+05"
    g.robotX[2] = -2.5f;
    g.lives = -2;
    g.typedCode = "Z\"\\\x01\xff";
    g.itemX[2][5] = 7;
    m.clockUs = 1234567;
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(zeb::writeStateDump(f, g, m));
    std::rewind(f);
    std::string dump = "\n";
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) dump.append(buffer, n);
    std::fclose(f);
    for (const char* line :
         {"\nheroX 0.5\n", "\nscore 10000\n", "\nhiScore(1) 100000\n", "\nrobotX(2) -2.5\n",
          "\nlives -2\n", "\ntypedCode \"Z\\\"\\\\\\x01\\xFF\"\n", "\nitemX(2,5) 7\n",
          "\nitemX(5,2) 0\n", "\nclock 1234.567\n", "\nroom 0\n", "\nscreen startUp\n",
          "\nsoundMode foreground\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line;
}

}  // namespace
