// The one-voice tone generator as the game uses it: tone() and playTune()
// feed one queue of up to 256 notes that plays while the game goes on. The
// queue is kept on the game clock, so when a note starts and ends, and when
// a call has to wait, is the same in a window and headless; the host only
// renders the schedule it is handed.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace zeb {

struct Machine;

constexpr int soundQueueCapacity = 256;

struct ScheduledNote {
    int frequency = 0;  // 0: a silent entry
    std::int64_t startUs = 0;
    std::int64_t endUs = 0;
};

struct Sound {
    bool background = false;  // "MB" switches it on for the rest of the run
    int octave = 4;
    int defaultLength = 4;
    int tempo = 120;
    bool normalArticulation = true;

    // The notes handed over and not yet ended, oldest first (a ring): the
    // one sounding and those queued behind it.
    std::array<ScheduledNote, soundQueueCapacity + 1> notes{};
    int first = 0;
    int count = 0;

    std::FILE* log = nullptr;  // --sound-log
};

// Length of a queue entry of `units` (1/32 of a clock tick of 1/18.2 s) in µs.
std::int64_t unitsToMicroseconds(int units);

// tone(frequency, ticks): ticks 0 stops all sound at once.
void tone(Machine& m, float frequency, float ticks);
void playTune(Machine& m, std::string_view text);

// The mode for the state dump: "foreground" or "background".
const char* soundModeName(const Sound& s);

}  // namespace zeb
