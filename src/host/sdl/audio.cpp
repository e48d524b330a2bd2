// The speaker on the audio device: the notes the tone generator hands over
// are rendered by the speaker's square wave (speaker_wave.cpp) on SDL's audio
// thread. The game's thread only pushes notes; the audio thread never gives
// anything back, so the sound can never hold up or shift the game clock.
#include <SDL.h>

#include <cstdint>

#include "host/sdl/parts.h"
#include "host/speaker_wave.h"

namespace zeb {

namespace {

constexpr int sampleRate = 48000;
// 10 ms per buffer: a whole number of milliseconds, so even a device paced
// by millisecond sleeps (SDL's disk writer) keeps close to real time.
constexpr int bufferSamples = 480;
// The device asks for samples ahead of time; a note handed over "now" is
// placed this much later, so it still starts at its exact time.
constexpr std::int64_t extraDelayNs = 5000000;

}  // namespace

struct SdlAudio {
    SDL_AudioDeviceID device = 0;
    SpeakerWave* wave = nullptr;
};

namespace {

void render(void* userdata, Uint8* stream, int bytes) {
    SdlAudio* a = static_cast<SdlAudio*>(userdata);
    waveRender(a->wave, reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)),
               hostNowNs());
}

}  // namespace

SdlAudio* openAudio(const HostOptions& options) {
    SdlAudio* a = new SdlAudio;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = bufferSamples;
    want.callback = render;
    want.userdata = a;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts to what the device takes.
    a->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a->device == 0) {
        delete a;
        return nullptr;
    }
    const std::int64_t latencyNs =
        static_cast<std::int64_t>(have.samples) * 1000000000LL / sampleRate + extraDelayNs;
    // Made before the device starts asking for samples.
    a->wave = openSpeakerWave(sampleRate, options.volume, latencyNs);
    SDL_PauseAudioDevice(a->device, 0);
    return a;
}

void closeAudio(SdlAudio* a) {
    if (a == nullptr) return;
    SDL_CloseAudioDevice(a->device);  // waits for the callback to finish
    closeSpeakerWave(a->wave);
    delete a;
}

void audioNote(SdlAudio* a, int frequency, std::int64_t startNs, std::int64_t endNs) {
    waveNote(a->wave, frequency, startNs, endNs);
}

void audioSilence(SdlAudio* a, std::int64_t atNs) { waveSilence(a->wave, atNs); }

void audioHold(SdlAudio* a, std::int64_t atNs) { waveHold(a->wave, atNs); }

void audioResume(SdlAudio* a, std::int64_t shiftNs) { waveResume(a->wave, shiftNs); }

void audioVolume(SdlAudio* a, int volume) { waveVolume(a->wave, volume); }

}  // namespace zeb
