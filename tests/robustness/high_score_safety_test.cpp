// HS.DAT is never lost: a save killed at any moment leaves the old or the
// new table whole, and a disk that fills up during a save leaves the old
// table and says so clearly, keeping the new one in memory.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "machine/machine.h"
#include "shell/high_score_disk.h"
#include "shell/high_score_file.h"
#include "shell/shell.h"
#include "support/run_zeb.h"
#include "world/game_state.h"

namespace {

using namespace zeb;

// Two tables of different lengths, so that a half-written file can be
// neither of them.
HighScoreTable tableA() {
    HighScoreTable t;
    const char* names[6] = {"", "ALPHA", "BRAVO", "", "DELTA", "E"};
    for (int p = 1; p <= 5; ++p) {
        t.name[p] = names[p];
        t.score[p] = static_cast<float>(6000 - 1000 * p);
    }
    return t;
}

HighScoreTable tableB() {
    HighScoreTable t;
    for (int p = 1; p <= 5; ++p) {
        t.name[p] = "PLAYER " + std::to_string(p) + " WITH A LONG NAME";
        t.score[p] = static_cast<float>(987654 - 250 * p);
    }
    return t;
}

void putTable(GameState& g, const HighScoreTable& t) {
    for (int p = 1; p <= 5; ++p) {
        g.hiName[p] = t.name[p];
        g.hiScore[p] = t.score[p];
    }
}

// In a child: no file may grow beyond `bytes`, and a write that would is
// refused instead of ending the process. Ends the child with the save's errno.
[[noreturn]] void saveWithFileSizeLimit(GameState& g, Machine& m, rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::_Exit(saveHighScores(g, m));
}

class HighScoreSafety : public ::testing::Test {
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
    }
    void TearDown() override {
        EXPECT_EQ(::chdir(oldDir.c_str()), 0);
        if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string oldDir, dir;
    bool mounted = false;
    std::unique_ptr<GameState> g;
    std::unique_ptr<Machine> m;
};

// A child saves the two tables in turn as fast as it can; the parent kills
// it at a random moment, and the file must then hold one table exactly.
// Kill delays of up to 8 ms spread over a few saves on a fast disk, or
// over the forcing of one on a slow disk, so that every step of a save
// (writing, forcing, renaming) is hit.
TEST_F(HighScoreSafety, AKillAtAnyMomentOfASaveLeavesTheOldOrTheNewTable) {
    const std::string fileA = formatHighScores(tableA());
    const std::string fileB = formatHighScores(tableB());
    putTable(*g, tableA());
    saveHighScores(*g, *m);

    // The children count their saves where the parent can read them.
    auto* saves = static_cast<std::atomic<long>*>(::mmap(nullptr, sizeof(std::atomic<long>),
                                                         PROT_READ | PROT_WRITE,
                                                         MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(saves, MAP_FAILED);
    new (saves) std::atomic<long>(0);

    std::mt19937 random(20240601);
    constexpr int kills = 600;
    int leftTemporary = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (long n = 0;; ++n) {
                putTable(*g, n % 2 == 0 ? tableB() : tableA());
                saveHighScores(*g, *m);
                saves->fetch_add(1);
            }
        }
        ::usleep(static_cast<useconds_t>(random() % 8000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const std::string onDisk = zebtest::readFile("HS.DAT");
        ASSERT_TRUE(onDisk == fileA || onDisk == fileB)
            << "after kill " << kill << " HS.DAT holds " << onDisk.size()
            << " bytes of neither table";
        std::string data;
        ASSERT_EQ(readHighScoreFile("HS.DAT", data), 0);
        HighScoreTable back;
        ASSERT_TRUE(parseHighScores(data, back));
        if (::access("HS.DAT.new", F_OK) == 0) ++leftTemporary;
    }
    std::printf("%d kills during %ld saves; %d left a temporary file behind\n", kills,
                saves->load(), leftTemporary);
    // Some kills fell between the new file's creation and its rename. How
    // many saves were finished depends on how fast the disk forces them.
    EXPECT_GT(leftTemporary, 0) << "no kill fell inside a save";
    ::munmap(saves, sizeof(std::atomic<long>));

    // What a killed save leaves behind does not stop the next one.
    putTable(*g, tableB());
    saveHighScores(*g, *m);
    EXPECT_EQ(zebtest::readFile("HS.DAT"), fileB);
    EXPECT_NE(::access("HS.DAT.new", F_OK), 0);
}

// A save that runs out of room: the old file stays as it was, no temporary
// file is left, and the failure is named on standard error and returned
// (the table stays in memory; the screens go on). A
// real full disk is a tiny file system mounted on the test's directory
// (where that is permitted); a file size limit stops the write the same
// way everywhere.
TEST_F(HighScoreSafety, ASaveThatRunsOutOfRoomKeepsTheOldTable) {
    const std::string oldFile = formatHighScores(tableA());
    const std::string longNames = formatHighScores(tableB());

    mounted = ::mount("zebtest", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (mounted) {
        ASSERT_EQ(::chdir(oldDir.c_str()), 0);  // to see the mounted directory
        ASSERT_EQ(::chdir(dir.c_str()), 0);
        putTable(*g, tableA());
        saveHighScores(*g, *m);
        // Fill the rest of the disk.
        std::FILE* filler = std::fopen("filler", "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(512, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        ASSERT_EQ(zebtest::readFile("HS.DAT"), oldFile);
        putTable(*g, tableB());
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(saveHighScores(*g, *m), ENOSPC);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "zeb: cannot write HS.DAT: No space left on device\n");
        EXPECT_EQ(g->hiName[1], tableB().name[1]);
        EXPECT_EQ(zebtest::readFile("HS.DAT"), oldFile);
        EXPECT_NE(::access("HS.DAT.new", F_OK), 0);
    } else {
        std::printf("no tmpfs mount permitted here (%s): the full disk is left to the size limit\n",
                    std::strerror(errno));
    }

    std::filesystem::remove("filler");
    putTable(*g, tableA());
    saveHighScores(*g, *m);
    putTable(*g, tableB());
    EXPECT_EXIT(saveWithFileSizeLimit(*g, *m, 40), ::testing::ExitedWithCode(EFBIG),
                "cannot write HS.DAT: File too large");
    EXPECT_EQ(zebtest::readFile("HS.DAT"), oldFile);
    EXPECT_NE(::access("HS.DAT.new", F_OK), 0);
    EXPECT_GT(longNames.size(), 40u);
}

}  // namespace
