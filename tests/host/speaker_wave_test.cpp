// The speaker's square wave as a device hears it, rendered in-process: the
// levels docs/hosts.md gives, measured on held tones at full volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/speaker_wave.h"

namespace {

constexpr int sampleRate = 48000;
constexpr std::int64_t nsPerSecond = 1000000000;

// The peak of a tone held for two seconds, in dBFS, rendered in 10 ms
// buffers as a device asks for them.
double heldPeakDbfs(int frequency, int volume = 100) {
    zeb::SpeakerWave* w = zeb::openSpeakerWave(sampleRate, volume, 0);
    zeb::waveNote(w, frequency, 0, 2 * nsPerSecond);
    std::vector<float> samples(static_cast<std::size_t>(sampleRate) * 5 / 2);
    constexpr int buffer = sampleRate / 100;
    for (std::size_t i = 0; i < samples.size(); i += buffer)
        zeb::waveRender(w, samples.data() + i, buffer,
                        static_cast<std::int64_t>(i) * nsPerSecond / sampleRate);
    zeb::closeSpeakerWave(w);
    double peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(double(v)));
    return 20 * std::log10(peak);
}

// The square swings between +0.5 and -0.5 (-6 dBFS); the high-pass that
// keeps the output centred makes a long low tone overshoot at its edges, so
// the game's lowest tone, 40 Hz, held, peaks at -3.7 dBFS.
TEST(SpeakerWave, AFullVolumeSquarePeaksWhereTheReadmeSays) {
    EXPECT_NEAR(heldPeakDbfs(40), -3.7, 0.1);
    EXPECT_NEAR(heldPeakDbfs(440), -5.85, 0.1);
    EXPECT_NEAR(heldPeakDbfs(2000), -6.0, 0.05);
    EXPECT_NEAR(heldPeakDbfs(40, 50), -3.7 - 6.02, 0.1) << "half the volume, half the level";
}

// No tone comes nearer to full scale than the lowest one: not the game's
// tones, nor those whose cycle is a whole number of samples (where the
// square's edge falls on a sample, once a full-scale spike every cycle).
TEST(SpeakerWave, NoToneComesNearerToFullScale) {
    for (int frequency :
         {40, 75, 85, 110, 200, 500, 550, 1000, 1600, 2400, 3000, 4000, 6000, 8000, 12000})
        EXPECT_LE(heldPeakDbfs(frequency), -3.6) << frequency << " Hz";
}

}  // namespace
