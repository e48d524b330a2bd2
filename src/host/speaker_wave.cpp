#include "host/speaker_wave.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace zeb {

namespace {

// A square wave at full volume swings between +0.5 and -0.5 (-6 dBFS); a
// long low tone overshoots that at its edges through the high-pass below
// (a held 40 Hz, the game's lowest tone, peaks at -3.7 dBFS).
constexpr float fullGain = 0.5f;
constexpr double rampSeconds = 0.0015;  // notes fade in and out over 1.5 ms: no clicks
// A one-pole high-pass far below hearing keeps a lone short pulse (a footstep
// of 40 Hz lasts less than half a cycle) from leaving the output off centre.
constexpr double dcCornerHz = 5.0;
// What is left of the high-pass's tail once a note has ended counts as
// silence from this level on (far below hearing).
constexpr double quietLevel = 1e-4;
// The device's sample clock and real time drift apart (its crystal, its
// buffering, a device that is only a file). Between notes the drift is
// taken back an eighth per buffer, so the jitter of the device's requests
// averages out, and at once beyond resyncNs. While notes sound they keep the
// sample clock, every length exact, and are moved only when the device is
// hopelessly off: the game's longest tune lasts about a second.
constexpr std::int64_t resyncNs = 25000000;
constexpr std::int64_t soundingResyncNs = 200000000;
constexpr std::int64_t slewDivisor = 8;
constexpr int ringSize = 1024;  // events in flight from the game to the device
constexpr int noteCapacity = 1024;

enum class EventKind { note, silence, hold, resume, volume };

struct AudioEvent {
    EventKind kind = EventKind::note;
    int frequency = 0;
    std::int64_t aNs = 0;  // note start, silence/hold time, resume shift, volume
    std::int64_t bNs = 0;  // note end
};

struct PlayNote {
    int frequency = 0;
    std::int64_t handedStartNs = 0;  // where the game put it (for a later stop)
    std::int64_t startNs = 0;        // where it plays (later when it arrived late)
    std::int64_t endNs = 0;
};

}  // namespace

struct SpeakerWave {
    int sampleRate = 48000;
    float gain = fullGain;
    std::int64_t latencyNs = 0;

    // Single producer (the game), single consumer (the device).
    std::array<AudioEvent, ringSize> ring{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> taken{0};

    // The device's side only from here on.
    std::array<PlayNote, noteCapacity> notes{};
    int first = 0;
    int count = 0;
    bool anchored = false;
    std::int64_t anchorNs = 0;  // real time of sample 0
    std::int64_t samplesDone = 0;
    bool holdPending = false;
    std::int64_t holdAtNs = 0;
    bool held = false;

    int frequency = 0;
    double phase = 0.0;
    double step = 0.0;  // phase increment per sample
    float amplitude = 0.0f;
    double dcIn = 0.0;
    double dcOut = 0.0;
};

namespace {

void push(SpeakerWave* a, const AudioEvent& e) {
    const std::uint32_t w = a->written.load(std::memory_order_relaxed);
    const std::uint32_t r = a->taken.load(std::memory_order_acquire);
    if (w - r >= ringSize) return;  // the device has stalled; drop rather than wait
    a->ring[w % ringSize] = e;
    a->written.store(w + 1, std::memory_order_release);
}

bool pop(SpeakerWave* a, AudioEvent& e) {
    const std::uint32_t r = a->taken.load(std::memory_order_relaxed);
    const std::uint32_t w = a->written.load(std::memory_order_acquire);
    if (r == w) return false;
    e = a->ring[r % ringSize];
    a->taken.store(r + 1, std::memory_order_release);
    return true;
}

float gainOf(int volume) {
    return fullGain * static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

PlayNote& noteAt(SpeakerWave* a, int i) { return a->notes[(a->first + i) % noteCapacity]; }

// A note that arrives after its time starts at once and keeps its length,
// after the notes queued before it, so short notes are not lost.
void addNote(SpeakerWave* a, const AudioEvent& e, std::int64_t renderNs) {
    if (a->count == noteCapacity) return;
    const std::int64_t length = e.bNs - e.aNs;
    if (length <= 0) return;
    std::int64_t start = std::max(e.aNs, renderNs);
    if (a->count > 0) start = std::max(start, noteAt(a, a->count - 1).endNs);
    PlayNote& n = noteAt(a, a->count);
    n.frequency = e.frequency;
    n.handedStartNs = e.aNs;
    n.startNs = start;
    n.endNs = start + length;
    ++a->count;
}

// All sound cut off at atNs: notes handed for later are dropped, the one
// sounding then is cut.
void cutAt(SpeakerWave* a, std::int64_t atNs, std::int64_t renderNs) {
    const std::int64_t cut = std::max(atNs, renderNs);
    int keep = 0;
    while (keep < a->count && noteAt(a, keep).handedStartNs < atNs) ++keep;
    a->count = keep;
    for (int i = 0; i < a->count; ++i) {
        PlayNote& n = noteAt(a, i);
        n.endNs = std::min(n.endNs, cut);
        n.startNs = std::min(n.startNs, n.endNs);
    }
}

void applyEvents(SpeakerWave* a, std::int64_t renderNs) {
    AudioEvent e;
    while (pop(a, e)) {
        switch (e.kind) {
            case EventKind::note: addNote(a, e, renderNs); break;
            case EventKind::silence: cutAt(a, e.aNs, renderNs); break;
            case EventKind::hold:
                a->holdPending = true;
                a->holdAtNs = e.aNs;
                break;
            case EventKind::resume:
                a->holdPending = false;
                a->held = false;
                for (int i = 0; i < a->count; ++i) {
                    PlayNote& n = noteAt(a, i);
                    n.handedStartNs += e.aNs;
                    n.startNs += e.aNs;
                    n.endNs += e.aNs;
                }
                break;
            case EventKind::volume: a->gain = gainOf(static_cast<int>(e.aNs)); break;
        }
    }
}

// PolyBLEP: the step of the square wave smoothed over one sample either side
// of the exact time of the edge.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double squareSample(double phase, double dt) {
    double v = phase < 0.5 ? 1.0 : -1.0;
    v += blep(phase, dt);
    // The phase measured from the falling edge. Taken as phase - 0.5 (exact
    // for a phase past the edge), not phase + 0.5 - 1: a phase a hair below
    // 0.5 would round up to the edge itself and, still on the high side,
    // make a full-scale spike (a 4 kHz tone at 48 kHz did, every cycle).
    double falling = phase - 0.5;
    if (falling < 0.0) falling += 1.0;
    v -= blep(falling, dt);
    return v;
}

// The frequency that should sound at real time t (0: none).
int frequencyAt(SpeakerWave* a, std::int64_t t) {
    if (a->holdPending && t >= a->holdAtNs) {
        a->holdPending = false;
        a->held = true;
    }
    if (a->held) return 0;
    while (a->count > 0 && noteAt(a, 0).endNs <= t) {
        a->first = (a->first + 1) % noteCapacity;
        --a->count;
    }
    if (a->count > 0 && noteAt(a, 0).startNs <= t) return noteAt(a, 0).frequency;
    return 0;
}

}  // namespace

SpeakerWave* openSpeakerWave(int sampleRate, int volume, std::int64_t latencyNs) {
    SpeakerWave* a = new SpeakerWave;
    a->sampleRate = sampleRate;
    a->gain = gainOf(volume);
    a->latencyNs = latencyNs;
    return a;
}

void closeSpeakerWave(SpeakerWave* w) { delete w; }

void waveNote(SpeakerWave* w, int frequency, std::int64_t startNs, std::int64_t endNs) {
    push(w, {EventKind::note, frequency, startNs, endNs});
}

void waveSilence(SpeakerWave* w, std::int64_t atNs) { push(w, {EventKind::silence, 0, atNs, 0}); }

void waveHold(SpeakerWave* w, std::int64_t atNs) { push(w, {EventKind::hold, 0, atNs, 0}); }

void waveResume(SpeakerWave* w, std::int64_t shiftNs) {
    push(w, {EventKind::resume, 0, shiftNs, 0});
}

void waveVolume(SpeakerWave* w, int volume) { push(w, {EventKind::volume, 0, volume, 0}); }

void waveRender(SpeakerWave* a, float* out, int n, std::int64_t nowNs) {
    const int sampleRate = a->sampleRate;
    const double nsPerSample = 1e9 / sampleRate;

    const std::int64_t wanted = nowNs - a->latencyNs;
    std::int64_t blockNs = a->anchorNs + static_cast<std::int64_t>(a->samplesDone * nsPerSample);
    const std::int64_t drift = blockNs - wanted;
    const bool sounding = a->count > 0 || a->amplitude > 0.0f;
    if (!a->anchored || std::llabs(drift) > (sounding ? soundingResyncNs : resyncNs)) {
        a->anchorNs = wanted - static_cast<std::int64_t>(a->samplesDone * nsPerSample);
        a->anchored = true;
        blockNs = wanted;
    } else if (!sounding) {
        a->anchorNs -= drift / slewDivisor;
        blockNs -= drift / slewDivisor;
    }
    applyEvents(a, blockNs);

    const float rampStep = static_cast<float>(1.0 / (rampSeconds * sampleRate));
    const double dcPole = 1.0 - 2.0 * std::numbers::pi * dcCornerHz / sampleRate;
    for (int i = 0; i < n; ++i) {
        const std::int64_t t = blockNs + static_cast<std::int64_t>(i * nsPerSample);
        const int want = frequencyAt(a, t);
        float target = 0.0f;
        if (want > 0 && 2 * want < sampleRate) {
            if (want != a->frequency) {
                if (a->amplitude <= 0.0f) a->phase = 0.0;  // a fresh note starts a fresh cycle
                a->frequency = want;
                a->step = static_cast<double>(want) / sampleRate;
            }
            target = 1.0f;
        }
        if (a->amplitude < target) a->amplitude = std::min(target, a->amplitude + rampStep);
        if (a->amplitude > target) a->amplitude = std::max(target, a->amplitude - rampStep);
        double x = 0.0;
        if (a->amplitude > 0.0f && a->step > 0.0) {
            x = a->amplitude * a->gain * squareSample(a->phase, a->step);
            a->phase += a->step;
            if (a->phase >= 1.0) a->phase -= 1.0;
        }
        const double y = x - a->dcIn + dcPole * a->dcOut;
        a->dcIn = x;
        a->dcOut = y;
        out[i] = static_cast<float>(y);
    }
    a->samplesDone += n;
}

bool waveQuiet(const SpeakerWave* w) {
    const bool nothingHanded =
        w->written.load(std::memory_order_acquire) == w->taken.load(std::memory_order_acquire);
    return nothingHanded && w->count == 0 && w->amplitude <= 0.0f &&
           std::fabs(w->dcOut) < quietLevel;
}

}  // namespace zeb
