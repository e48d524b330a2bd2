// Bad input met by the real program, with the documented outcome of each:
// damaged or strange HS.DAT files, scripts and output files that cannot be
// read or written. Nothing may crash; a refusal is one line and its status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/run_zeb.h"
#include "support/screen_text.h"

namespace {

using namespace std::string_literals;
using zebtest::lineCount;
using zebtest::screenText;

const std::string defaultFile =
    "ZEB\r\n 10000 \r\nZEB\r\n 8000 \r\nZEB\r\n 6000 \r\nZEB\r\n 5000 \r\nZEB\r\n 2000 \r\n\x1a"s;

std::string noise(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    return bytes;
}

// HS.DAT as the program finds it at start-up, then the high-score view.
using Rows = std::array<const char*, 5>;
const Rows defaultRows = {"ZEB        -   10000", "ZEB        -    8000", "ZEB        -    6000",
                          "ZEB        -    5000", "ZEB        -    2000"};
const Rows abcdeRows = {"A          -       1", "B          -       2", "C          -       3",
                        "D          -       4", "E          -       5"};

TEST(BadInput, DamagedHighScoreFiles) {
    const struct {
        const char* what;
        std::string file;
        Rows rows;             // the view, rows 8-12 from column 8
        bool rewritten;        // replaced by the default table
        bool damaged = false;  // kept as HS.DAT.damaged first, with a line on standard error
    } cases[] = {
        // Fewer than ten items: the default table replaces the file; one
        // that held anything is kept aside first.
        {"an empty file", "", defaultRows, true},
        {"only the end mark", "\x1a", defaultRows, true},
        {"binary noise", noise(7, 4096), defaultRows, true, true},
        {"a quoted name without its closing quote",
         "A\r\n1\r\n\"B\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n\x1a", defaultRows, true, true},
        {"10 MB with no line end or end mark", std::string(10 << 20, 'A'), defaultRows, true, true},
        // Ten items however the lines end: read, and left as they are.
        {"no end mark", "A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n", abcdeRows, false},
        {"CR-only line ends", "A\r1\rB\r2\rC\r3\rD\r4\rE\r5\r\x1a", abcdeRows, false},
        {"LF-only line ends", "A\n1\nB\n2\nC\n3\nD\n4\nE\n5\n\x1a", abcdeRows, false},
        {"10 MB of padding after the end mark",
         "A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n\x1a" + noise(8, 10 << 20), abcdeRows,
         false},
        {"a score that is not a number reads as 0",
         "A\r\nabc\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n\x1a",
         Rows{"A          -       0", "B          -       2", "C          -       3",
              "D          -       4", "E          -       5"},
         false},
        // A number too wide for its field is printed whole after a "%".
        {"scores beyond every field and the number range",
         "A\r\n1E+30\r\nB\r\n-1E+99\r\nC\r\n1E-99\r\nD\r\nnan\r\nE\r\n99999999\r\n\x1a",
         Rows{"A          - %1000000015047", "B          - %-3402823466", "C          -       0",
              "D          -       0", "E          - %100000000"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = zebtest::makeTempDir();
        zebtest::writeFile(dir + "/HS.DAT", c.file);
        const zebtest::ZebRun r = zebtest::runZeb("0 key V\n50 stop\n", {}, dir);
        ASSERT_EQ(r.status, 0) << r.errors;
        if (c.damaged) {
            EXPECT_EQ(r.errors,
                      "zeb: HS.DAT was damaged: kept as HS.DAT.damaged, the default "
                      "table replaces it\n");
            EXPECT_EQ(zebtest::readFile(dir + "/HS.DAT.damaged"), c.file);
        } else {
            EXPECT_EQ(r.errors, "");
            EXPECT_FALSE(std::filesystem::exists(dir + "/HS.DAT.damaged"));
        }
        ASSERT_EQ(r.pixels.size(), 64000u);
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(
                screenText(r.pixels.data(), p + 8, 8, static_cast<int>(std::strlen(c.rows[p]))),
                c.rows[p]);
        }
        EXPECT_EQ(zebtest::readFile(dir + "/HS.DAT"), c.rewritten ? defaultFile : c.file);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

// Files that cannot be read or written: status 1 for an output file of the
// run, 2 for a script that cannot be read, 0 for HS.DAT (the game is played
// with the table in memory); one line naming the file.
TEST(BadInput, FilesThatCannotBeReadOrWritten) {
    // A file its owner may not read needs an owner other than root.
    const bool root = ::geteuid() == 0;
    const bool canDropRoot = root && zebtest::haveTool("setpriv");
    const std::string asNobody =
        canDropRoot ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const struct {
        const char* what;
        const char* args;
        int status;
        const char* named;
        bool unreadableScript;  // input.zs exists with no read permission
    } cases[] = {
        {"a directory as the script", "--headless --script .", 2, "cannot read script '.'", false},
        {"a script without read permission", "--headless --script input.zs", 2,
         "cannot read script 'input.zs'", true},
        {"HS.DAT a directory", "--headless --stop-at 50", 0,
         "cannot read HS.DAT: Is a directory; high scores will not be kept", false},
        {"the state dump on a full device", "--headless --stop-at 50 --dump-state /dev/full", 1,
         "cannot write '/dev/full': No space left on device", false},
        {"the screen dump on a full device", "--headless --stop-at 50 --dump-screen /dev/full", 1,
         "cannot write '/dev/full': No space left on device", false},
        {"the recording on a full device", "--headless --stop-at 50 --record /dev/full", 1,
         "cannot write '/dev/full': No space left on device", false},
        // Footsteps in room 1 fill the log's buffer before the run ends.
        {"the sound log on a full device",
         "--headless --script walk.zs --stop-at 20000 --sound-log /dev/full", 1,
         "cannot write '/dev/full'", false},
        {"a screenshot into a folder that is a file",
         "--headless --stop-at 50 --screenshot blocker/title.png", 1,
         "cannot write 'blocker/title.png': Not a directory", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreadableScript && root && !canDropRoot) continue;  // root reads anything
        const std::string dir = zebtest::makeTempDir();
        if (std::string(c.what).find("HS.DAT") != std::string::npos)
            std::filesystem::create_directory(dir + "/HS.DAT");
        else zebtest::writeFile(dir + "/HS.DAT", defaultFile);
        zebtest::writeFile(dir + "/input.zs", "0 key V\n");
        zebtest::writeFile(dir + "/blocker", "");
        zebtest::writeFile(dir + "/walk.zs", "0 key Space\n100 key P\n200 key 1\n300 key Right\n");
        if (c.unreadableScript) {
            ::chmod((dir + "/input.zs").c_str(), 0);
            ::chmod(dir.c_str(), 0777);
        }
        const zebtest::ShellRun r =
            zebtest::runZebCommand(c.args, dir, c.unreadableScript ? asNobody : "");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        if (std::string(c.what).find("HS.DAT") == std::string::npos) {
            EXPECT_EQ(zebtest::readFile(dir + "/HS.DAT"), defaultFile);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

}  // namespace
