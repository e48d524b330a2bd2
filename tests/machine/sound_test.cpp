// The tone generator's queue on the game clock: lengths, tunes, the two
// modes, the stop and a full queue, seen through the sound log and the notes
// handed to the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace zeb {
namespace {

struct HandedNote {
    int frequency;
    std::int64_t startUs, endUs;
};

std::vector<HandedNote> handed;
std::vector<std::int64_t> silences;

const Backend noteBackend = {[](Machine&) { return true; }, [](Machine&, std::int64_t) {},
                             [](Machine&, int f, std::int64_t s, std::int64_t e) {
                                 handed.push_back({f, s, e});
                             },
                             [](Machine&, std::int64_t at) { silences.push_back(at); }};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override { std::fclose(m->sound.log); }
    // A machine as at program start, with an empty log.
    void fresh() {
        if (m->sound.log != nullptr) std::fclose(m->sound.log);
        m = std::make_unique<Machine>();
        handed.clear();
        silences.clear();
        m->backend = &noteBackend;
        m->sound.log = std::tmpfile();
    }
    std::string log() {
        std::fflush(m->sound.log);
        std::rewind(m->sound.log);
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m->sound.log)) > 0) text.append(buffer, n);
        return text;
    }
    std::unique_ptr<Machine> m = std::make_unique<Machine>();
};

TEST(SoundUnits, EntryLengthsOnTheClock) {
    EXPECT_EQ(unitsToMicroseconds(1), 1717);
    EXPECT_EQ(unitsToMicroseconds(3), 5151);
    EXPECT_EQ(unitsToMicroseconds(32), 54945);  // 32 units: one tick of 1/18.2 s
    EXPECT_EQ(unitsToMicroseconds(126), 216346);
    EXPECT_EQ(unitsToMicroseconds(65535), 112525755);
}

TEST_F(SoundTest, ToneLengthsInUnits) {
    m->sound.background = true;  // no waits between them
    const struct {
        float frequency, ticks;
    } calls[] = {{40, 0.1f},  {550, 0.2f}, {500, 0.2f},   {110, 0.5f}, {40, 1},         {200, 2},
                 {340, 0.1f}, {37, 0.01f}, {1000, 0.02f}, {60, 5000},  {100, 0.046875f}};
    for (const auto& c : calls) tone(*m, c.frequency, c.ticks);
    // 0.01 ticks rounds to 0 units: a stop; 1.5 units round up to 2.
    EXPECT_EQ(log(),
              "0 tone 40 3\n0 tone 550 6\n0 tone 500 6\n0 tone 110 16\n0 tone 40 32\n"
              "0 tone 200 64\n0 tone 340 3\n0 stop\n0 tone 1000 1\n0 tone 60 65535\n"
              "0 tone 100 2\n");
}

TEST_F(SoundTest, TunesOfTheGame) {
    const struct {
        const char* tune;
        const char* log;
    } cases[] = {
        {"MBO3G8G8G8G8",
         "0 tone 784 126\n0 tone 0 18\n0 tone 784 126\n0 tone 0 18\n"
         "0 tone 784 126\n0 tone 0 18\n0 tone 784 126\n0 tone 0 18\n"},
        {"MBO3L32CFAO4C8",
         "0 tone 523 31\n0 tone 0 4\n0 tone 699 31\n0 tone 0 4\n0 tone 880 31\n0 tone 0 4\n"
         "0 tone 1047 126\n0 tone 0 18\n"},
        {"MN", ""},
        {"MBO6L64CO0B1", "0 tone 4186 15\n0 tone 0 2\n0 tone 123 1018\n0 tone 0 145\n"},
    };
    for (const auto& c : cases) {
        fresh();
        playTune(*m, c.tune);
        EXPECT_EQ(log(), c.log) << c.tune;
        EXPECT_EQ(m->clockUs, 0) << c.tune;
    }
}

TEST_F(SoundTest, ForegroundNotesFollowEachOtherOnTheClock) {
    // "G8" at tempo 120 is 145 units: 126 sounding, 18 silent.
    playTune(*m, "O3G8");
    EXPECT_EQ(log(), "0 tone 784 126\n216.346 tone 0 18\n");
    EXPECT_EQ(m->clockUs, 216346);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].startUs, 216346);
    EXPECT_EQ(handed[1].endUs, 216346 + unitsToMicroseconds(18));
}

TEST_F(SoundTest, ForegroundToneWaitsForTheOneSounding) {
    tone(*m, 75, 0.1f);
    EXPECT_EQ(m->clockUs, 0);  // returns while it sounds
    pause(*m, 1);
    tone(*m, 85, 0.1f);
    EXPECT_EQ(m->clockUs, 5151);
    EXPECT_EQ(log(), "0 tone 75 3\n5.151 tone 85 3\n");
    pause(*m, 10);  // the tone has ended: the next starts at once
    tone(*m, 75, 0.1f);
    EXPECT_EQ(m->clockUs, 15151);
}

TEST_F(SoundTest, StopCutsTheToneAndTheQueueButKeepsTheSettings) {
    tone(*m, 200, 2);
    pause(*m, 3);
    tone(*m, 200, 0);
    EXPECT_EQ(silences, (std::vector<std::int64_t>{3000}));
    tone(*m, 300, 1);  // nothing left to wait for
    EXPECT_EQ(m->clockUs, 3000);
    EXPECT_EQ(log(), "0 tone 200 64\n3 stop\n3 tone 300 32\n");

    // A stop in the background cuts a tune that is still queued; the mode and
    // the tune settings stay.
    playTune(*m, "MBO3L32CFAO4C8");
    tone(*m, 200, 0);
    playTune(*m, "C");
    ASSERT_GE(handed.size(), 2u);
    const HandedNote& c = handed[handed.size() - 2];
    EXPECT_EQ(c.frequency, 1047);
    EXPECT_EQ(c.startUs, 3000);
    EXPECT_EQ(c.endUs - c.startUs, unitsToMicroseconds(31));
    EXPECT_STREQ(soundModeName(m->sound), "background");
}

TEST_F(SoundTest, BackgroundTonesQueueBehindATune) {
    playTune(*m, "MBO3G8");  // 126 + 18 units
    tone(*m, 75, 0.1f);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[2].startUs, unitsToMicroseconds(126) + unitsToMicroseconds(18));
    EXPECT_EQ(m->clockUs, 0);
    for (int k = 0; k < 75; ++k) {
        tone(*m, 75, 0.1f);
        tone(*m, 85, 0.1f);
    }
    EXPECT_EQ(m->clockUs, 0);  // the buzz plays on while the game continues
}

TEST_F(SoundTest, FullQueueWaitsForTheSoundingEntry) {
    playTune(*m, "MB");
    // One entry sounding and 256 queued behind it fit without a wait.
    for (int k = 0; k < soundQueueCapacity + 1; ++k) tone(*m, 100, 0.1f);
    EXPECT_EQ(m->clockUs, 0);
    tone(*m, 100, 0.1f);
    EXPECT_EQ(m->clockUs, unitsToMicroseconds(3));
    EXPECT_EQ(handed.back().startUs, (soundQueueCapacity + 1) * unitsToMicroseconds(3));
}

TEST_F(SoundTest, StopTimeEndsAForegroundWait) {
    struct Ended {};
    m->onEnd = [](Machine&, int) { throw Ended{}; };
    m->stopAtUs = 2000;
    tone(*m, 75, 0.1f);
    EXPECT_THROW(tone(*m, 85, 0.1f), Ended);
    EXPECT_EQ(m->clockUs, 2000);
}

}  // namespace
}  // namespace zeb
