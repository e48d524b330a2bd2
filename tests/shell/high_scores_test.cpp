// The high-score table: loading HS.DAT at start-up, the check at game over,
// the name entry, the safe save and the view; in-process in a directory of
// its own, and end to end through the real program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "shell/high_score_disk.h"
#include "shell/high_score_file.h"
#include "shell/shell.h"
#include "support/run_zeb.h"
#include "support/screen_text.h"
#include "world/game_state.h"

namespace {

using namespace zeb;
using namespace std::string_literals;
using zebtest::screenText;

const std::string defaultFile =
    "ZEB\r\n 10000 \r\nZEB\r\n 8000 \r\nZEB\r\n 6000 \r\nZEB\r\n 5000 \r\nZEB\r\n 2000 \r\n\x1a"s;

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// In the child of a death test or of a run: without root's powers, so that
// a directory without write permission refuses writes.
void becomeUnprivileged() {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(98);
}

// A run that reaches endRun where it should not fails loudly instead of
// ending the test program quietly.
void unexpectedEnd(Machine&, int status) {
    std::fprintf(stderr, "unexpected end of the run, status %d\n", status);
    std::_Exit(99);
}

class HighScores : public ::testing::Test {
protected:
    void SetUp() override {
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        oldDir = here;
        dir = zebtest::makeTempDir();
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        g = std::make_unique<GameState>();
        m = std::make_unique<Machine>();
        setScreenMode(m->screen, ScreenMode::graphicsMode);
        m->onEnd = unexpectedEnd;
        m->stopAtUs = 100000000;  // a name entry that never ends stops here
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0700);
        EXPECT_EQ(::chdir(oldDir.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void setTable(const std::vector<std::pair<std::string, float>>& entries) {
        for (int p = 1; p <= 5; ++p) {
            g->hiName[p] = entries[p - 1].first;
            g->hiScore[p] = entries[p - 1].second;
        }
    }

    void typeKeys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) pushKey(m->input, k.data(), static_cast<int>(k.size()));
    }

    std::string oldDir;
    std::string dir;
    std::unique_ptr<GameState> g;
    std::unique_ptr<Machine> m;
};

TEST_F(HighScores, FirstRunWritesTheDefaultFile) {
    loadHighScores(*g, *m);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), defaultFile);
    EXPECT_FALSE(exists("HS.DAT.new"));
    const float scores[6] = {0, 10000, 8000, 6000, 5000, 2000};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(g->hiName[p], "ZEB");
        EXPECT_EQ(g->hiScore[p], scores[p]);
    }
}

TEST_F(HighScores, AGoodFileIsReadAndLeftAlone) {
    const std::string file =
        "ANN\r\n 900 \r\nBOB\r\n 800 \r\n\r\n 700 \r\nDAN\r\n 600 \r\n"
        "EVE\r\n 500 \r\n\x1a" +
        std::string(50, '\x1a');
    zebtest::writeFile("HS.DAT", file);
    loadHighScores(*g, *m);
    EXPECT_EQ(g->hiName[1], "ANN");
    EXPECT_EQ(g->hiName[3], "");
    EXPECT_EQ(g->hiScore[5], 500);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), file);
}

// A file that held anything is copied aside before the default table
// replaces it, each under a name of its own; a missing or empty one is not.
TEST_F(HighScores, AFileThatCannotGiveTenItemsIsReplacedByTheDefaults) {
    const struct {
        const char* what;
        std::string file;
        const char* copy;  // nullptr: no copy is kept
    } cases[] = {
        {"last score missing", "A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n\x1a",
         "HS.DAT.damaged"},
        {"empty", "", nullptr},
        {"only the end mark", "\x1a", nullptr},
        {"unclosed quote", "\"A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n",
         "HS.DAT.damaged.1"},
        {"10 MB without a delimiter or end mark", std::string(10 << 20, 'A'), "HS.DAT.damaged.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zebtest::writeFile("HS.DAT", c.file);
        loadHighScores(*g, *m);
        EXPECT_EQ(zebtest::readFile("HS.DAT"), defaultFile);
        EXPECT_EQ(g->hiName[2], "ZEB");
        EXPECT_EQ(g->hiScore[2], 8000);
        EXPECT_TRUE(m->disk.keepsFiles);
        if (c.copy != nullptr) {
            EXPECT_EQ(zebtest::readFile(c.copy), c.file) << "the copy is whole";
        }
    }
    EXPECT_FALSE(exists("HS.DAT.damaged.3"));
    EXPECT_FALSE(exists("HS.DAT.new"));
}

TEST_F(HighScores, AHugeFileIsReadOnlyAsFarAsNeeded) {
    const std::string file = "A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n";
    std::string big = file + std::string(10 << 20, 'x');
    zebtest::writeFile("HS.DAT", big);
    std::string data;
    ASSERT_EQ(readHighScoreFile("HS.DAT", data), 0);
    EXPECT_LE(data.size(), highScoreReadLimit);
    loadHighScores(*g, *m);
    EXPECT_EQ(g->hiName[5], "E");
    EXPECT_EQ(g->hiScore[5], 5);
    EXPECT_EQ(std::filesystem::file_size("HS.DAT"), big.size())
        << "a readable file is not rewritten";
}

TEST_F(HighScores, OnlyAScoreAboveAnEntryEntersTheTable) {
    const struct {
        float score;
        int position;  // 0: back to the menu
    } cases[] = {{8000, 3}, {8001, 2}, {10001, 1}, {2000, 0}, {2001, 5}, {0, 0}};
    setTable({{"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}, {"ZEB", 2000}});
    for (const auto& c : cases) {
        g->score = c.score;
        const Step s = checkHighScore(*g, *m, 0);
        if (c.position == 0) {
            EXPECT_EQ(s.run, &mainMenu) << c.score;
        } else {
            EXPECT_EQ(s.run, &enterName) << c.score;
            EXPECT_EQ(s.arg, c.position) << c.score;
        }
    }
}

TEST_F(HighScores, NameEntryKeys) {
    const std::string ext = "\0H"s;  // an arrow key: NUL and its scan code
    const struct {
        const char* what;
        std::vector<std::string> keys;
        std::string name;
        bool keyLeftOver;
    } cases[] = {
        {"ten keys end the entry",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"},
         "ABCDEFGHIJ",
         true},
        {"Enter first stores an empty name", {"\r"}, "", false},
        {"comma, quote, line feed and end mark are refused",
         {"A", ",", "\"", "\n", "\x1a", "\0\r"s, "B", "\r"},
         "AB",
         false},
        {"Backspace with nothing typed does nothing", {"\b", "\b", "X", "\r"}, "X", false},
        {"Backspace blanks the last character", {"A", "B", "\b", "C", "\r"}, "AC", false},
        {"an extended key counts as one and Backspace takes only its last character",
         {ext, "\b", "\r"},
         "\0"s,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setTable({{"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}, {"ZEB", 2000}});
        g->score = 9000;
        m->input.count = 0;
        typeKeys(c.keys);
        const Step s = enterName(*g, *m, 2);
        EXPECT_EQ(s.run, &showHighScores);
        EXPECT_STREQ(g->screen, "nameEntry");
        EXPECT_EQ(g->hiName[2], c.name);
        EXPECT_EQ(g->hiScore[2], 9000);
        EXPECT_EQ(keyWaiting(*m), c.keyLeftOver);
        EXPECT_EQ(zebtest::readFile("HS.DAT"), formatHighScores([&] {
                      HighScoreTable t;
                      for (int p = 1; p <= 5; ++p) {
                          t.name[p] = g->hiName[p];
                          t.score[p] = g->hiScore[p];
                      }
                      return t;
                  }()));
    }
}

// What the name entry shows while the player types.
TEST_F(HighScores, NameEntryScreen) {
    typeKeys({"A", ",", "B", "\b"});
    // No Enter yet: the entry waits, yielding, until the stop time.
    m->stopAtUs = 50 * usPerCount;
    m->onEnd = nullptr;
    EXPECT_EXIT(
        {
            m->onEnd = [](Machine& mm, int) {
                const bool ok = screenText(mm.screen, 10, 12, 13) == "High Score !!" &&
                                screenText(mm.screen, 15, 12, 11) == " # 4  - A  " &&
                                cursorColumn(mm.screen) == 21;
                std::_Exit(ok ? 7 : 8);
            };
            enterName(*g, *m, 4);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST_F(HighScores, ANewEntryShiftsTheTableAndDropsTheFifth) {
    setTable({{"P1", 500}, {"P2", 400}, {"P3", 300}, {"P4", 200}, {"P5", 100}});
    g->score = 1000;
    typeKeys({"N", "\r"});
    enterName(*g, *m, 1);
    const char* names[7] = {"", "N", "P1", "P2", "P3", "P4", "P5"};
    const float scores[7] = {0, 1000, 500, 400, 300, 200, 100};
    for (int p = 1; p <= 6; ++p) {
        EXPECT_EQ(g->hiName[p], names[p]) << p;
        EXPECT_EQ(g->hiScore[p], scores[p]) << p;
    }
    EXPECT_EQ(zebtest::readFile("HS.DAT"),
              "N\r\n 1000 \r\nP1\r\n 500 \r\nP2\r\n 400 \r\nP3\r\n 300 \r\nP4\r\n 200 \r\n\x1a");
    EXPECT_FALSE(exists("HS.DAT.new"));
}

TEST_F(HighScores, SavedNamesReadBackAtTheNextStart) {
    setTable({{"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}, {"ZEB", 2000}});
    g->score = 9000;
    typeKeys({" ", " ", "A", "B", "\r"});
    enterName(*g, *m, 2);
    g->score = 8500;
    typeKeys({"\r"});
    enterName(*g, *m, 3);
    auto next = std::make_unique<GameState>();
    loadHighScores(*next, *m);
    EXPECT_EQ(next->hiName[2], "AB") << "leading blanks are dropped by the reader";
    EXPECT_EQ(next->hiName[3], "") << "an empty name is an empty line";
    EXPECT_EQ(next->hiScore[3], 8500);
    EXPECT_EQ(next->hiName[4], "ZEB");
    EXPECT_EQ(next->hiScore[4], 8000);
}

TEST_F(HighScores, TheView) {
    setTable({{"ZEB", 10000}, {"ABCDEFGHIJKL", 8000}, {"", 6000}, {"Q", -5}, {"W", 1e9f}});
    const Step s = showHighScores(*g, *m, 0);
    EXPECT_EQ(s.run, &mainMenu);
    EXPECT_STREQ(g->screen, "highScores");
    EXPECT_EQ(screenText(m->screen, 5, 14, 11), "High Scores");
    EXPECT_EQ(screenText(m->screen, 8, 8, 20), "ZEB        -   10000");
    EXPECT_EQ(screenText(m->screen, 9, 8, 20), "ABCDEFGHIJ -    8000");
    EXPECT_EQ(screenText(m->screen, 10, 8, 20), "           -    6000");
    EXPECT_EQ(screenText(m->screen, 11, 8, 20), "Q          -      -5");
    EXPECT_EQ(screenText(m->screen, 12, 8, 13), "W          - ");
}

TEST_F(HighScores, AFailedSaveKeepsTheOldFileAndTheNewTableInMemory) {
    zebtest::writeFile("HS.DAT", defaultFile);
    ::chmod("HS.DAT", 0644);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    setTable({{"NEW", 99999}, {"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}});
    EXPECT_EXIT(
        {
            becomeUnprivileged();
            const int err = saveHighScores(*g, *m);
            std::_Exit(err == EACCES && g->hiName[1] == "NEW" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "cannot write HS.DAT: Permission denied");
    EXPECT_EQ(zebtest::readFile("HS.DAT"), defaultFile);
    EXPECT_FALSE(exists("HS.DAT.new"));
}

// The name entry whose save fails says so until a key is pressed, then
// shows the table with the new entry and goes on to the menu.
TEST_F(HighScores, AFailedSaveIsShownUntilAKeyThenTheTable) {
    zebtest::writeFile("HS.DAT", defaultFile);
    ::chmod("HS.DAT", 0444);  // read-only: refused even to root
    setTable({{"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}, {"ZEB", 2000}});
    g->score = 9000;
    typeKeys({"N", "\r"});
    const Step s = enterName(*g, *m, 2);
    EXPECT_EQ(s.run, &showSaveFailure);
    EXPECT_EQ(s.arg, EACCES);
    EXPECT_EQ(g->hiName[2], "N");
    EXPECT_EQ(zebtest::readFile("HS.DAT"), defaultFile);

    // No key yet: the message stands.
    m->stopAtUs = m->clockUs + 50 * usPerCount;
    m->onEnd = nullptr;
    EXPECT_EXIT(
        {
            m->onEnd = [](Machine& mm, int) {
                const bool ok = screenText(mm.screen, 1, 1, 20) == "Cannot write HS.DAT:" &&
                                screenText(mm.screen, 2, 1, 17) == "Permission denied" &&
                                screenText(mm.screen, 10, 12, 13) == "High Score !!";
                std::_Exit(ok ? 7 : 8);
            };
            showSaveFailure(*g, *m, s.arg);
        },
        ::testing::ExitedWithCode(7), "");

    m->onEnd = unexpectedEnd;
    m->stopAtUs = 100000000;
    typeKeys({"x"});
    const Step next = showSaveFailure(*g, *m, s.arg);
    EXPECT_EQ(next.run, &showHighScores);
    EXPECT_FALSE(keyWaiting(*m)) << "the key that ends the message goes nowhere else";
    EXPECT_EQ(screenText(m->screen, 1, 1, 20), std::string(20, ' '));
}

// No right to create HS.DAT, or one that cannot be read: the default table
// in memory, one line that says scores will not be kept, the file untouched
// and no save tried for the rest of the run.
TEST_F(HighScores, AFileThatCannotBeCreatedOrReadLeavesTheDefaultTableInMemory) {
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    EXPECT_EXIT(
        {
            becomeUnprivileged();
            g->hiName[1] = "OLD";
            loadHighScores(*g, *m);
            const bool ok = g->hiName[1] == "ZEB" && g->hiScore[5] == 2000 && !m->disk.keepsFiles &&
                            !m->playerNote.empty() && saveHighScores(*g, *m) == 0;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^zeb: cannot create HS.DAT: Permission denied; high scores will not be kept\n$");
    EXPECT_FALSE(exists("HS.DAT"));

    ::chmod(dir.c_str(), 0755);
    zebtest::writeFile("HS.DAT", "A\r\n1\r\n");
    ::chmod("HS.DAT", 0);
    EXPECT_EXIT(
        {
            becomeUnprivileged();
            loadHighScores(*g, *m);
            std::_Exit(g->hiName[1] == "ZEB" && !m->disk.keepsFiles ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "cannot read HS.DAT: Permission denied; high scores will not be kept");
    ::chmod("HS.DAT", 0644);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), "A\r\n1\r\n");
    EXPECT_FALSE(exists("HS.DAT.damaged"));
}

// A read-only HS.DAT is read, but never replaced: not by a save, and not by
// the default table when it is damaged (nor copied aside then).
TEST_F(HighScores, AReadOnlyFileIsNeverReplaced) {
    const std::string shortFile = "A\r\n1\r\n";
    zebtest::writeFile("HS.DAT", shortFile);
    ::chmod("HS.DAT", 0444);
    loadHighScores(*g, *m);
    EXPECT_EQ(g->hiName[1], "ZEB");
    EXPECT_FALSE(m->disk.keepsFiles);
    EXPECT_NE(m->playerNote.find("will not be kept"), std::string::npos);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), shortFile);
    EXPECT_FALSE(exists("HS.DAT.damaged"));

    const std::string file =
        "ANN\r\n 900 \r\nBOB\r\n 800 \r\nC\r\n 700 \r\nD\r\n 600 \r\nE\r\n 500 \r\n\x1a";
    ::chmod("HS.DAT", 0644);
    zebtest::writeFile("HS.DAT", file);
    ::chmod("HS.DAT", 0444);
    auto fresh = std::make_unique<Machine>();
    loadHighScores(*g, *fresh);
    EXPECT_EQ(g->hiName[1], "ANN");
    EXPECT_TRUE(fresh->disk.keepsFiles);
    g->hiName[1] = "NEW";
    EXPECT_EQ(saveHighScores(*g, *fresh), EACCES);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), file);
    EXPECT_FALSE(exists("HS.DAT.new"));
}

// HS.DAT as a link to a file elsewhere stays a link: the default table and
// every save go to the file it points to, through a chain of links and
// when that file does not exist yet; the temporary file lies beside it.
TEST_F(HighScores, ALinkedFileStaysALink) {
    std::filesystem::create_directories("elsewhere/deeper");
    ASSERT_EQ(::symlink("elsewhere/hop", "HS.DAT"), 0);
    ASSERT_EQ(::symlink("deeper/scores", "elsewhere/hop"), 0);  // relative to its own folder
    loadHighScores(*g, *m);
    EXPECT_EQ(zebtest::readFile("elsewhere/deeper/scores"), defaultFile);
    setTable({{"NEW", 99999}, {"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}});
    ASSERT_EQ(saveHighScores(*g, *m), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("HS.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink("elsewhere/hop"));
    EXPECT_EQ(zebtest::readFile("HS.DAT").substr(0, 5), "NEW\r\n");
    EXPECT_FALSE(exists("HS.DAT.new"));
    EXPECT_FALSE(exists("elsewhere/deeper/scores.new"));

    // A damaged file behind the link is copied aside beside it too.
    zebtest::writeFile("elsewhere/deeper/scores", "A\r\n");
    loadHighScores(*g, *m);
    EXPECT_TRUE(std::filesystem::is_symlink("HS.DAT"));
    EXPECT_EQ(zebtest::readFile("elsewhere/deeper/scores.damaged"), "A\r\n");
    EXPECT_EQ(zebtest::readFile("HS.DAT"), defaultFile);
}

// A crash can leave the temporary file behind; the next save replaces it.
TEST_F(HighScores, ALeftOverTemporaryFileDoesNotStopTheSave) {
    zebtest::writeFile("HS.DAT.new", "half a table");
    setTable({{"ZEB", 10000}, {"ZEB", 8000}, {"ZEB", 6000}, {"ZEB", 5000}, {"ZEB", 2000}});
    saveHighScores(*g, *m);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), defaultFile);
    EXPECT_FALSE(exists("HS.DAT.new"));
}

// ---- End to end, through the real program ----

// Room 1 under keyboard control with Zeb standing still until his three
// men are gone; the name keys come long after the game is over.
const std::string gameOverScript =
    "0 key C\n0 key P\n0 key 1\n600000 key A\n+1 key B\n+1 key Enter\n+100 stop\n";

const std::string lowTable =
    "P1\r\n-1 \r\nP2\r\n-2 \r\nP3\r\n-3 \r\nP4\r\n-4 \r\nP5\r\n-5 \r\n\x1a";

TEST(HighScoresEndToEnd, FirstRunShowsAndWritesTheDefaultTable) {
    const zebtest::ZebRun r = zebtest::runZeb("0 key V\n50 stop\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(zebtest::readFile(r.dir + "/HS.DAT"), defaultFile);
    EXPECT_EQ(r.text("screen"), "menu");
    ASSERT_EQ(r.pixels.size(), 64000u);
    const char* scores[5] = {"10000", " 8000", " 6000", " 5000", " 2000"};
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(screenText(r.pixels.data(), p + 7, 8, 20),
                  "ZEB        -   " + std::string(scores[p - 1]));
    std::error_code ec;
    std::filesystem::remove_all(r.dir, ec);
}

TEST(HighScoresEndToEnd, AGameOverTakesTheNameAndRewritesTheFile) {
    const std::string dir = zebtest::makeTempDir();
    zebtest::writeFile(dir + "/HS.DAT", lowTable);
    const zebtest::ZebRun r = zebtest::runZeb(gameOverScript, {}, dir);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.number("lives"), 0);
    EXPECT_EQ(r.text("hiName(1)"), "AB");
    EXPECT_EQ(r.text("screen"), "menu");
    const std::string score = r.state.at("score");
    EXPECT_EQ(zebtest::readFile(dir + "/HS.DAT"),
              "AB\r\n " + score + " \r\nP1\r\n-1 \r\nP2\r\n-2 \r\nP3\r\n-3 \r\nP4\r\n-4 \r\n\x1a");
    EXPECT_EQ(screenText(r.pixels.data(), 8, 8, 11), "AB         ");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The real program run without the right to write in its directory: a
// plain fork and exec, unprivileged, with the dumps kept elsewhere.
struct LockedRun {
    int status = -1;
    std::string errors;
    std::string screen;
};

LockedRun runLocked(const std::string& gameDir, const std::string& script) {
    const std::string outDir = zebtest::makeTempDir();
    ::chmod(outDir.c_str(), 0777);
    zebtest::writeFile(outDir + "/input.zs", script);
    ::chmod((outDir + "/input.zs").c_str(), 0644);
    ::chmod(gameDir.c_str(), 0555);
    const std::string binary = zebtest::zebBinaryForAnyUser();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(gameDir.c_str()) != 0) std::_Exit(97);
        becomeUnprivileged();
        const int err =
            ::open((outDir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        const std::string scriptPath = outDir + "/input.zs";
        const std::string screenPath = outDir + "/screen.pgm";
        ::execl(binary.c_str(), binary.c_str(), "--headless", "--script", scriptPath.c_str(),
                "--dump-screen", screenPath.c_str(), static_cast<char*>(nullptr));
        std::_Exit(96);
    }
    int rc = 0;
    ::waitpid(pid, &rc, 0);
    ::chmod(gameDir.c_str(), 0700);
    LockedRun r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    r.errors = zebtest::readFile(outDir + "/stderr.txt");
    r.screen = zebtest::readFile(outDir + "/screen.pgm");
    std::error_code ec;
    std::filesystem::remove_all(outDir, ec);
    return r;
}

std::string screenRow(const std::string& pgm, int row, int col, int length) {
    const std::string header = "P5\n320 200\n3\n";
    if (pgm.size() != header.size() + 64000) return "(no graphics dump)";
    return screenText(reinterpret_cast<const std::uint8_t*>(pgm.data() + header.size()), row, col,
                      length);
}

// The save fails: the message stands until a key, then the table with the
// new name and the menu; the game goes on, the old file stays.
TEST(HighScoresEndToEnd, ASaveIntoAReadOnlyDirectoryKeepsTheOldFileAndGoesOnToTheMenu) {
    const std::string dir = zebtest::makeTempDir();
    zebtest::writeFile(dir + "/HS.DAT", lowTable);
    ::chmod((dir + "/HS.DAT").c_str(), 0644);
    const std::string beforeKey =
        "0 key C\n0 key P\n0 key 1\n600000 key A\n+1 key B\n+1 key Enter\n+5000 stop\n";
    const LockedRun shown = runLocked(dir, beforeKey);
    EXPECT_EQ(shown.status, 0) << shown.errors;
    EXPECT_EQ(screenRow(shown.screen, 1, 1, 20), "Cannot write HS.DAT:");
    EXPECT_EQ(screenRow(shown.screen, 2, 1, 17), "Permission denied");

    const LockedRun r = runLocked(dir,
                                  "0 key C\n0 key P\n0 key 1\n600000 key A\n+1 key B\n"
                                  "+1 key Enter\n+5000 key x\n+100 stop\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors, "zeb: cannot write HS.DAT: Permission denied\n");
    EXPECT_EQ(screenRow(r.screen, 5, 14, 11), "High Scores");
    EXPECT_EQ(screenRow(r.screen, 8, 8, 11), "AB         ");
    EXPECT_EQ(screenRow(r.screen, 9, 8, 11), "P1         ");
    EXPECT_EQ(zebtest::readFile(dir + "/HS.DAT"), lowTable);
    EXPECT_FALSE(exists(dir + "/HS.DAT.new"));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(HighScoresEndToEnd, NoFileAndNoRightToCreateItPlaysWithTheDefaultTable) {
    const std::string dir = zebtest::makeTempDir();
    const LockedRun r = runLocked(dir, "0 key V\n50 stop\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.errors,
              "zeb: cannot create HS.DAT: Permission denied; high scores will not be kept\n");
    EXPECT_EQ(screenRow(r.screen, 8, 8, 20), "ZEB        -   10000");
    EXPECT_FALSE(exists(dir + "/HS.DAT"));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
