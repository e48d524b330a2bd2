// The PC speaker as a host plays it: the notes the tone generator hands
// over, rendered as a band-limited square wave at the real time their clock
// time stands for. Every host with a sound device (the SDL audio thread, the
// browser's Web Audio) feeds it the same way and asks it for samples, so the
// desktop and the page sound the same.
//
// The game's side only pushes events (through a lock-free ring, so the
// device's thread may take them while the game runs on); the device's side
// renders. Nothing ever goes back from the sound to the game.
#pragma once

#include <cstdint>

namespace zeb {

struct SpeakerWave;

// sampleRate: the device's; volume 0-100; latencyNs: how far behind real
// time the device's samples are heard (its buffer and a little more), so a
// note handed over "now" is placed that much later and still starts exactly.
SpeakerWave* openSpeakerWave(int sampleRate, int volume, std::int64_t latencyNs);
void closeSpeakerWave(SpeakerWave* w);

// The game's side. Times are real times in ns on the host's one clock; notes
// arrive in the order the game's queue plays them.
void waveNote(SpeakerWave* w, int frequency, std::int64_t startNs, std::int64_t endNs);
void waveSilence(SpeakerWave* w, std::int64_t atNs);
// The whole program pauses at atNs; resume shifts everything still to play
// by the length of the pause.
void waveHold(SpeakerWave* w, std::int64_t atNs);
void waveResume(SpeakerWave* w, std::int64_t shiftNs);
// The loudness from the next samples on, 0-100 as at the opening (the
// player's menu turns it, and sound off is 0).
void waveVolume(SpeakerWave* w, int volume);

// The device's side: the next `count` mono samples, asked for at real time
// nowNs.
void waveRender(SpeakerWave* w, float* out, int count, std::int64_t nowNs);
// Nothing sounds and nothing is waiting to: a device may be let rest until
// the next note.
bool waveQuiet(const SpeakerWave* w);

}  // namespace zeb
