// The speaker end to end, through the real audio path: the program plays in
// a window on a virtual X server with SDL's disk audio driver, which writes
// every sample the device takes (float32, mono, 48 kHz, as the host opens
// it) to a file. The samples are held against the schedule of the sound log.
//
// The disk driver is paced by millisecond sleeps, not by a sound card's
// clock, so its file does not keep real time over seconds: what is compared
// is what a listener hears within a tune (pitch, every note's and every
// silence's length, loudness) and the order of the tunes, never where in
// the file a tune begins.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_zeb.h"
#include "support/virtual_display.h"

namespace {

using zebtest::readFile;

constexpr double sampleRate = 48000.0;
constexpr double msPerUnit = 1000.0 / 582.4;  // one unit: 1/32 of a clock tick of 1/18.2 s
constexpr double fullPeak = 0.5;              // a square wave at full volume: -6 dBFS
constexpr double lengthToleranceMs = 1.0;

// Room 4 at level 1 under keyboard control, one frame per count: walk right
// to the invisible ladder, climb it to the ledge, step left onto its item
// (the item tune), stop there, and wait for the oxygen warning of frame 2500.
const char* const itemAndWarningScript =
    "frame-ms 1\n"
    "0 key C\n0 key Z\n0 key E\n0 key B\n0 key 4\n0 key P\n0 key 1\n"
    "1 key Right\n"
    "48 key Up\n"
    "250 key Left\n"
    "256 key x\n";
// The run ends a second after the last note is due, so that a speaker
// running late on a busy machine has played it all before the program ends.
constexpr int afterWarning = 4700;
constexpr int afterItemTune = 800;

struct AudioRun {
    int status = -1;
    std::vector<float> samples;
    std::string soundLog;
    std::string errors;
};

AudioRun runWithDiskAudio(const std::string& script, const std::vector<std::string>& args) {
    AudioRun run;
    const zebtest::VirtualDisplay display;
    if (!display.ready()) return run;
    const std::string dir = zebtest::makeTempDir();
    std::ofstream(dir + "/input.zs", std::ios::binary) << script;
    // The disk driver is paced by sleeps: on a machine busy with other tests
    // a starved speaker falls behind the clock and skips to catch up, which
    // is the host doing its job, not what this test looks at. Where it may,
    // the test gives the program the processor first, as a player's machine
    // gives the game it plays.
    std::string zeb = ::geteuid() == 0 ? "nice -n -10 '" : "'";
    zeb += zebtest::zebBinary();
    zeb += "' --script input.zs --sound-log sound.log --scale 1";
    for (const auto& a : args) zeb += " '" + a + "'";
    std::ofstream(dir + "/run.sh", std::ios::binary)
        << "cd \"$1\" || exit 99\n"
        << zeb << " >stdout.txt 2>stderr.txt\necho $? >status.txt\n";
    const std::string cmd = display.environment() + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                            dir + "/out.raw' sh '" + dir + "/run.sh' '" + dir + "' >/dev/null 2>&1";
    std::system(cmd.c_str());
    const std::string status = readFile(dir + "/status.txt");
    run.status = status.empty() ? -1 : std::atoi(status.c_str());
    run.errors = readFile(dir + "/stderr.txt");
    run.soundLog = readFile(dir + "/sound.log");
    const std::string raw = readFile(dir + "/out.raw");
    run.samples.resize(raw.size() / sizeof(float));
    if (!run.samples.empty())
        std::memcpy(run.samples.data(), raw.data(), run.samples.size() * sizeof(float));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

// A stretch of sound between two silences: in the schedule, queue entries
// that follow one another without a silent entry or a pause between them; in
// the recording, samples louder than half a note's amplitude.
struct Region {
    double startMs = 0;
    double endMs = 0;
    double frequency = 0;  // the schedule's longest entry in it; measured in the recording
    double lengthMs() const { return endMs - startMs; }
};

// The queue as the sound log hands it over: each entry starts when it is
// handed over or when the one before it ends, whichever is later.
std::vector<Region> scheduledRegions(const std::string& log) {
    std::vector<Region> regions;
    std::istringstream in(log);
    std::string line;
    double queueEndMs = 0;
    double longestMs = 0;
    bool open = false;  // the last region still takes entries that follow without a gap
    while (std::getline(in, line)) {
        double clock = 0;
        char what[16] = {};
        int frequency = 0;
        int units = 0;
        const int fields =
            std::sscanf(line.c_str(), "%lf %15s %d %d", &clock, what, &frequency, &units);
        if (fields >= 2 && std::strcmp(what, "stop") == 0) {
            if (open && regions.back().endMs > clock) regions.back().endMs = clock;
            queueEndMs = std::min(queueEndMs, clock);
            open = false;
            continue;
        }
        if (fields != 4 || std::strcmp(what, "tone") != 0) continue;
        const double start = std::max(clock, queueEndMs);
        const double end = start + std::round(units * msPerUnit * 1000.0) / 1000.0;
        queueEndMs = end;
        if (frequency == 0) {
            open = false;
            continue;
        }
        if (!open || regions.back().endMs != start) {
            regions.push_back({start, end, static_cast<double>(frequency)});
            longestMs = 0;
        }
        regions.back().endMs = end;
        if (end - start > longestMs) {
            longestMs = end - start;
            regions.back().frequency = frequency;
        }
        open = true;
    }
    return regions;
}

double msAt(double sample) { return sample * 1000.0 / sampleRate; }

// The pitch of a stretch of samples from its zero crossings, each placed
// between two samples by linear interpolation; 0 when it has too few.
double measuredFrequency(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::size_t i = from; i + 1 < to; ++i) {
        if ((x[i] < 0) == (x[i + 1] < 0)) continue;
        const double at = i + x[i] / (x[i] - x[i + 1]);
        if (first < 0) first = at;
        last = at;
        ++crossings;
    }
    if (crossings < 3) return 0;
    return (crossings - 1) / 2.0 / ((last - first) / sampleRate);
}

std::vector<Region> recordedRegions(const std::vector<float>& x, double amplitude) {
    std::vector<Region> regions;
    const double threshold = amplitude / 2;
    // The edges of the square wave dip below the threshold for a sample or
    // two; a real silence is at least 4 units (6.9 ms).
    const std::size_t bridge = 24;
    std::size_t i = 0;
    while (i < x.size()) {
        if (std::fabs(x[i]) <= threshold) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i;
        for (std::size_t j = i; j < x.size() && j - end <= bridge; ++j) {
            if (std::fabs(x[j]) > threshold) end = j;
        }
        // The pitch away from the fades at either end.
        const std::size_t margin = 48;
        const double f =
            end - start > 4 * margin ? measuredFrequency(x, start + margin, end - margin) : 0.0;
        regions.push_back({msAt(start), msAt(end + 1), f});
        i = end + 1;
    }
    return regions;
}

bool samePitch(double measured, double expected) {
    return std::fabs(measured - expected) <= expected * 0.005;
}

std::size_t firstScheduled(const std::vector<Region>& regions, int frequency) {
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].frequency == frequency) return i;
    }
    return regions.size();
}

std::size_t firstRecorded(const std::vector<Region>& regions, double frequency, std::size_t from) {
    for (std::size_t i = from; i < regions.size(); ++i) {
        if (samePitch(regions[i].frequency, frequency)) return i;
    }
    return regions.size();
}

// Compares `count` regions of the recording from `recorded` with those of
// the schedule from `scheduled`: pitch and length of each, and the silence
// after each but the last `count - gaps` ones.
void expectSameSounds(const std::vector<Region>& schedule, std::size_t scheduled,
                      const std::vector<Region>& recording, std::size_t recorded, std::size_t count,
                      std::size_t gaps, const char* what) {
    ASSERT_LE(scheduled + std::max(count, gaps + 1), schedule.size()) << what;
    ASSERT_LE(recorded + std::max(count, gaps + 1), recording.size()) << what << ": sounds missing";
    for (std::size_t k = 0; k < count; ++k) {
        const Region& s = schedule[scheduled + k];
        const Region& r = recording[recorded + k];
        EXPECT_TRUE(samePitch(r.frequency, s.frequency))
            << what << ", sound " << k << ": " << r.frequency << " Hz, not " << s.frequency;
        EXPECT_NEAR(r.lengthMs(), s.lengthMs(), lengthToleranceMs)
            << what << ", sound " << k << " (" << s.frequency << " Hz)";
    }
    for (std::size_t k = 0; k < gaps; ++k) {
        const double scheduledGap =
            schedule[scheduled + k + 1].startMs - schedule[scheduled + k].endMs;
        const double recordedGap =
            recording[recorded + k + 1].startMs - recording[recorded + k].endMs;
        EXPECT_NEAR(recordedGap, scheduledGap, lengthToleranceMs)
            << what << ", silence after sound " << k;
    }
}

// The loudest sample inside the given regions, away from their fades.
double peakInside(const std::vector<float>& x, const std::vector<Region>& regions, std::size_t from,
                  std::size_t count) {
    double peak = 0;
    for (std::size_t k = from; k < from + count && k < regions.size(); ++k) {
        const auto first =
            static_cast<std::size_t>((regions[k].startMs + 2.0) * sampleRate / 1000.0);
        const auto last = static_cast<std::size_t>((regions[k].endMs - 2.0) * sampleRate / 1000.0);
        for (std::size_t i = first; i < last && i < x.size(); ++i)
            peak = std::max(peak, std::fabs(double(x[i])));
    }
    return peak;
}

class SdlAudio : public ::testing::Test {
protected:
    // Runs the script up to `stopAt`, expecting a clean run with sound.
    AudioRun play(int stopAt, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--stop-at", std::to_string(stopAt)};
        args.insert(args.end(), extra.begin(), extra.end());
        AudioRun run = runWithDiskAudio(itemAndWarningScript, args);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_GT(run.samples.size(), sampleRate / 2) << "the disk audio driver wrote no sound";
        return run;
    }
};

TEST_F(SdlAudio, ItemTuneAndOxygenWarningSoundAsTheSoundLogSchedulesThem) {
    const AudioRun run = play(afterWarning);
    if (HasFailure()) return;
    const std::vector<Region> schedule = scheduledRegions(run.soundLog);
    const std::vector<Region> recording = recordedRegions(run.samples, fullPeak);

    // The item tune: C 523, F 699, A 880 (31 units each, 4 silent) and C 1047
    // (126 units, 18 silent). The footstep of the step onto the item is still
    // sounding when the tune is queued, so C follows it without a gap.
    const std::size_t tuneF = firstScheduled(schedule, 699);
    ASSERT_LT(tuneF, schedule.size()) << "no item picked up:\n" << run.soundLog;
    ASSERT_GE(tuneF, 1u);
    ASSERT_EQ(schedule[tuneF - 1].frequency, 523);
    ASSERT_EQ(schedule[tuneF + 1].frequency, 880);
    ASSERT_EQ(schedule[tuneF + 2].frequency, 1047);
    const std::size_t heardF = firstRecorded(recording, 699, 0);
    ASSERT_LT(heardF, recording.size()) << "no 699 Hz in the recording";
    ASSERT_GE(heardF, 1u);
    // C, F, A, C' and the silences after each (the last one before the next footstep).
    expectSameSounds(schedule, tuneF - 1, recording, heardF - 1, 4, 4, "item tune");
    EXPECT_NEAR(recording[heardF].lengthMs(), 31 * msPerUnit, lengthToleranceMs);
    EXPECT_NEAR(recording[heardF + 2].lengthMs(), 126 * msPerUnit, lengthToleranceMs);
    EXPECT_NEAR(recording[heardF + 1].startMs - recording[heardF].endMs, 4 * msPerUnit,
                lengthToleranceMs);

    // The oxygen warning, after the tune: four G 784 of 126 units, 18 silent.
    const std::size_t warning = firstScheduled(schedule, 784);
    ASSERT_LT(warning, schedule.size()) << "no oxygen warning:\n" << run.soundLog;
    const std::size_t heardWarning = firstRecorded(recording, 784, heardF + 3);
    ASSERT_LT(heardWarning, recording.size()) << "no 784 Hz after the item tune";
    EXPECT_EQ(firstRecorded(recording, 784, 0), heardWarning) << "a G sounded before the item tune";
    expectSameSounds(schedule, warning, recording, heardWarning, 4, 3, "oxygen warning");
    EXPECT_NEAR(recording[heardWarning + 3].lengthMs(), 126 * msPerUnit, lengthToleranceMs);
    EXPECT_NEAR(recording[heardWarning + 1].startMs - recording[heardWarning].endMs, 18 * msPerUnit,
                lengthToleranceMs);

    // Loudness: the notes peak at -6 dBFS (F, A, C': the low footstep before
    // C leaves the centring filter swinging a little); nothing comes near
    // clipping, and the output stays centred.
    EXPECT_NEAR(peakInside(run.samples, recording, heardF, 3), fullPeak, fullPeak * 0.04);
    EXPECT_NEAR(peakInside(run.samples, recording, heardWarning, 4), fullPeak, fullPeak * 0.04);
    double peak = 0;
    double sum = 0;
    for (float v : run.samples) {
        peak = std::max(peak, std::fabs(double(v)));
        sum += v;
    }
    EXPECT_LT(peak, 0.7);
    EXPECT_NEAR(sum / static_cast<double>(run.samples.size()), 0.0, 0.002);
}

// --volume scales the speaker: half the volume, half the peak; none, silence.
TEST_F(SdlAudio, VolumeScalesThePeak) {
    for (const int volume : {50, 0}) {
        SCOPED_TRACE("--volume " + std::to_string(volume));
        const AudioRun run = play(afterItemTune, {"--volume", std::to_string(volume)});
        if (HasFailure()) return;
        ASSERT_NE(run.soundLog.find(" tone 1047 "), std::string::npos) << run.soundLog;
        const double expected = fullPeak * volume / 100.0;
        double peak = 0;
        for (float v : run.samples) peak = std::max(peak, std::fabs(double(v)));
        if (volume == 0) {
            EXPECT_EQ(peak, 0.0);
            continue;
        }
        const std::vector<Region> recording = recordedRegions(run.samples, expected);
        const std::size_t heardF = firstRecorded(recording, 699, 0);
        ASSERT_LT(heardF, recording.size()) << "no 699 Hz in the recording";
        ASSERT_GE(heardF, 1u);
        EXPECT_NEAR(peakInside(run.samples, recording, heardF, 3), expected, expected * 0.04);
        // The notes keep their lengths at any volume.
        EXPECT_NEAR(recording[heardF].lengthMs(), 31 * msPerUnit, lengthToleranceMs);
    }
}

}  // namespace
