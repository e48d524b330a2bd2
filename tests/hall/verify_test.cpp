// The hall's judge, in process: a recording replayed gives exactly the games
// over that `zeb --headless --script` reaches on it with the same HS.DAT,
// whatever else runs beside it; a bad recording or table is told, and the
// limits end a replay that would run on.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "hall/base64.h"
#include "hall/hall_process.h"
#include "hall/player_name.h"
#include "hall/verify.h"
#include "shell/high_score_file.h"
#include "support/run_zeb.h"

namespace {

using namespace zeb;
using halltest::playedOut;

struct Expected {
    const char* golden;
    std::int64_t score;
    int level, room;
};

// Each golden run played on until the last man is lost: one game over each.
const Expected playedOutGames[] = {
    {"full-cycle", 14161, 2, 1},
    {"room1-complete", 2774, 1, 2},
    {"level5-beam-death", 0, 5, 1},
    {"special-room", 1250, 1, 6},
};

// A table every score of these runs stays below: no name entry at game over.
std::string highTable() {
    HighScoreTable t;
    for (int p = 1; p <= 5; ++p) {
        t.name[p] = "HIGH" + std::to_string(p);
        t.score[p] = static_cast<float>(100000 - p);
    }
    return formatHighScores(t);
}

Verdict verify(const std::string& recording, const std::string* table = nullptr,
               ReplayLimits limits = {}) {
    static const std::string workDir = zebtest::makeTempDir();
    return verifyRecording(recording, table, limits, workDir);
}

// The score `zeb --headless --script` ends with on the recording, HS.DAT
// `table` (none: the default) in its data folder.
float zebScore(const std::string& recording, const std::string* table) {
    const std::string dir = zebtest::makeTempDir();
    if (table != nullptr) zebtest::writeFile(dir + "/HS.DAT", *table);
    const zebtest::ZebRun run = zebtest::runZeb(recording, {"--data-dir", dir});
    EXPECT_EQ(run.status, 0) << run.errors;
    return run.number("score");
}

TEST(HallVerify, GoldenRunsGiveTheGameOversTheGameReaches) {
    const std::string high = highTable();
    for (const Expected& e : playedOutGames) {
        SCOPED_TRACE(e.golden);
        const std::string recording = playedOut(e.golden);
        for (const std::string* table : {static_cast<const std::string*>(nullptr), &high}) {
            const Verdict v = verify(recording, table);
            ASSERT_EQ(v.kind, Verdict::Kind::played) << v.message;
            ASSERT_EQ(v.games.size(), 1u);
            EXPECT_EQ(v.games[0].score, e.score);
            EXPECT_EQ(v.games[0].level, e.level);
            EXPECT_EQ(v.games[0].room, e.room);
            EXPECT_EQ(static_cast<float>(v.games[0].score), zebScore(recording, table));
        }
    }
}

TEST(HallVerify, ARecordingChangedByOneKeyGivesThatGamesScore) {
    // Without the jump at 12075 Zeb falls short in room 1: one item, 250.
    std::string recording = playedOut("room1-complete");
    const std::string jump = "12075 key Space\n";
    recording.erase(recording.find(jump), jump.size());
    const Verdict v = verify(recording);
    ASSERT_EQ(v.kind, Verdict::Kind::played) << v.message;
    ASSERT_EQ(v.games.size(), 1u);
    EXPECT_EQ(v.games[0].score, 250);
    EXPECT_EQ(static_cast<float>(v.games[0].score), zebScore(recording, nullptr));
}

TEST(HallVerify, EveryGameOverOfARunCountsAndTheBestIsTheEntrys) {
    // Room 1 completed, the last man lost (2774, no name entry under the
    // high table), then from the menu a game at level 5 lost without a point.
    std::string recording = playedOut("room1-complete");
    recording.erase(recording.rfind("900000 stop"));
    recording += "600000 key P\n600000 key 5\n620000 key Right\n1500000 stop\n";
    const std::string high = highTable();
    const Verdict v = verify(recording, &high);
    ASSERT_EQ(v.kind, Verdict::Kind::played) << v.message;
    ASSERT_EQ(v.games.size(), 2u);
    EXPECT_EQ(v.games[0].score, 2774);
    EXPECT_EQ(v.games[1].score, 0);
    EXPECT_EQ(v.games[1].level, 5);
    EXPECT_EQ(bestGame(v).score, 2774);
}

TEST(HallVerify, ReplaysSideBySideOnThreadsAgreeWithOneAlone) {
    std::vector<std::future<Verdict>> running;
    for (int round = 0; round < 3; ++round) {
        for (const Expected& e : playedOutGames) {
            running.push_back(
                std::async(std::launch::async, [r = playedOut(e.golden)] { return verify(r); }));
        }
    }
    for (std::size_t i = 0; i < running.size(); ++i) {
        const Expected& e = playedOutGames[i % std::size(playedOutGames)];
        const Verdict v = running[i].get();
        ASSERT_EQ(v.games.size(), 1u) << e.golden;
        EXPECT_EQ(v.games[0].score, e.score) << e.golden;
        EXPECT_EQ(v.games[0].room, e.room) << e.golden;
    }
}

TEST(HallVerify, BadRecordingsAndTablesAreToldAndNothingIsPlayed) {
    const struct {
        std::string recording;
        std::string table;  // "-": none
        Verdict::Kind kind;
        const char* message;
    } cases[] = {
        {"frame-ms 35\n0 key C\n10 jump\n", "-", Verdict::Kind::badRecording,
         "recording:3: unknown event \"jump\""},
        {"100 key P\n50 key 1\n", "-", Verdict::Kind::badRecording, "recording:2:"},
        {"\x89PNG\r\n\x1a\n", "-", Verdict::Kind::badRecording, "recording:1:"},
        {"0 key P\n", "not a table", Verdict::Kind::badTable, "table:"},
        {"0 key P\n", std::string(5000, '1'), Verdict::Kind::badTable, "table:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recording);
        const Verdict v = verify(c.recording, c.table == "-" ? nullptr : &c.table);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.message.rfind(c.message, 0), 0u) << v.message;
        EXPECT_TRUE(v.games.empty());
    }
}

TEST(HallVerify, TheLimitsEndAReplayThatRunsOn) {
    // Input far in the future: the game sits in its menu until the clock limit.
    const std::string never = "0 key C\n999999999 key P\n";
    ReplayLimits limits;
    limits.clockUs = 600000LL * 1000;
    Verdict v = verify(never, nullptr, limits);
    EXPECT_EQ(v.kind, Verdict::Kind::played);
    EXPECT_TRUE(v.games.empty());
    EXPECT_EQ(v.clockUs, limits.clockUs);

    // A game over after the clock limit does not count.
    limits.clockUs = 60000LL * 1000;
    v = verify(playedOut("room1-complete"), nullptr, limits);
    EXPECT_TRUE(v.games.empty());

    // Processor time: far less than the replay of hours of menu needs.
    limits.clockUs = 100LL * 3600 * 1000 * 1000;
    limits.cpuSeconds = 0.05;
    v = verify(never, nullptr, limits);
    EXPECT_EQ(v.kind, Verdict::Kind::outOfTime);
    EXPECT_LT(v.clockUs, limits.clockUs);
}

TEST(HallVerify, Base64ReadsOnlyWhatItWrites) {
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"),
                                     std::string("abc"), std::string("\0\xff\x10hs", 5)}) {
        std::string back;
        ASSERT_TRUE(decodeBase64(encodeBase64(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(encodeBase64("HS.DAT"), "SFMuREFU");
    std::string out;
    for (const char* bad :
         {"SFMuREF", "SFMu REFU", "SFM=REFU", "SF==", "SR==", "S===", "!!!!", "SFMuREFU\n"})
        EXPECT_FALSE(decodeBase64(bad, out)) << bad;
}

TEST(HallVerify, NamesAreOneToTenPrintableCharactersWithoutMarkup) {
    for (const char* good : {"A", "ZEB", "Ten chars!", "a.b-c_d+1", "#1 (me)"})
        EXPECT_EQ(nameProblem(good), "") << good;
    for (const char* bad : {"", "Eleven char", "<b>x</b>", "a&b", "\"q\"", "it's", "`x`", " lead",
                            "trail ", "tab\there", "Zo\xc3\xab"})
        EXPECT_NE(nameProblem(bad), "") << bad;
}

}  // namespace
