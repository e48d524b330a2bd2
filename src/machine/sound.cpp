// The tone generator's queue, kept on the game clock: every note handed over
// gets its start and end time at once, so waiting for a tone is a wait of the
// clock and a host only has to render the schedule.
#include <cmath>
#include <cstdio>

#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "machine/script_names.h"

namespace zeb {

namespace {

constexpr int maxUnits = 65535;
constexpr int ringSize = soundQueueCapacity + 1;  // the queue plus the note sounding

// Note frequencies of octave 6, C to B; lower octaves halve them.
constexpr int octave6[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                             5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of the letters A to G within the octave.
constexpr int letterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

ScheduledNote& lastNote(Sound& s) { return s.notes[(s.first + s.count - 1) % ringSize]; }

// Forgets the notes that have ended by now.
void dropEnded(Sound& s, std::int64_t nowUs) {
    while (s.count > 0 && s.notes[s.first].endUs <= nowUs) {
        s.first = (s.first + 1) % ringSize;
        --s.count;
    }
}

void logLine(Machine& m, const char* what, int frequency, int units) {
    if (m.sound.log == nullptr) return;
    char clock[32];
    formatCounts(m.clockUs, clock, sizeof clock);
    if (units < 0) std::fprintf(m.sound.log, "%s %s\n", clock, what);
    else std::fprintf(m.sound.log, "%s %s %d %d\n", clock, what, frequency, units);
    std::fflush(m.sound.log);
}

// Hands one entry to the queue: in the foreground after the sounding tone and
// the queue have run out, in the background behind the queue, waiting only
// while it is full.
void handOver(Machine& m, int frequency, int units) {
    Sound& s = m.sound;
    dropEnded(s, m.clockUs);
    if (!s.background) {
        if (s.count > 0) waitUntil(m, lastNote(s).endUs);
        dropEnded(s, m.clockUs);
    } else {
        // The entry sounding now does not count against the 256 places.
        while (s.count - 1 >= soundQueueCapacity) {
            waitUntil(m, s.notes[s.first].endUs);
            dropEnded(s, m.clockUs);
        }
    }
    const std::int64_t startUs = s.count > 0 ? lastNote(s).endUs : m.clockUs;
    ScheduledNote& note = s.notes[(s.first + s.count) % ringSize];
    note.frequency = frequency;
    note.startUs = startUs;
    note.endUs = startUs + unitsToMicroseconds(units);
    ++s.count;
    m.backend->note(m, frequency, note.startUs, note.endUs);
    logLine(m, "tone", frequency, units);
}

void stopSound(Machine& m) {
    m.sound.first = 0;
    m.sound.count = 0;
    m.backend->silence(m, m.clockUs);
    logLine(m, "stop", 0, -1);
}

// A decimal number right after a command letter; -1 when there is none.
int readNumber(std::string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return -1;
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (value < 100000) value = value * 10 + (text[at] - '0');
        ++at;
    }
    return value;
}

int numberInRange(std::string_view text, std::size_t& at, int low, int high, char command) {
    const int value = readNumber(text, at);
    if (value < low || value > high)
        internalError("playTune: %c needs a value from %d to %d in \"%.*s\"", command, low, high,
                      static_cast<int>(text.size()), text.data());
    return value;
}

void playNote(Machine& m, int semitone, int length) {
    Sound& s = m.sound;
    int octave = s.octave;
    // A sharp B or a flat C crosses into the next or the previous octave.
    if (semitone > 11) {
        semitone -= 12;
        ++octave;
    } else if (semitone < 0) {
        semitone += 12;
        --octave;
    }
    if (octave < 0 || octave > 6) internalError("playTune: a note outside octaves 0 to 6");
    const int shift = 6 - octave;
    const int frequency =
        shift == 0 ? octave6[semitone] : (octave6[semitone] + (1 << (shift - 1))) >> shift;
    const int units = 139776 / (s.tempo * length);
    if (!s.normalArticulation) {
        handOver(m, frequency, units > 0 ? units : 1);
        return;
    }
    const int sounding = units * 7 / 8;
    const int silent = units / 8;
    handOver(m, frequency, sounding > 0 ? sounding : 1);
    if (silent > 0) handOver(m, 0, silent);
}

}  // namespace

std::int64_t unitsToMicroseconds(int units) {
    // n × 10^6 / 582.4 = n × 156250 / 91, rounded; 91 is odd, so there are no halves.
    return (static_cast<std::int64_t>(units) * 156250 + 45) / 91;
}

void tone(Machine& m, float frequency, float ticks) {
    const double scaled = std::floor(static_cast<double>(ticks) * 32.0 + 0.5);
    const int units = scaled > maxUnits ? maxUnits : scaled < 0 ? 0 : static_cast<int>(scaled);
    if (units == 0) {
        stopSound(m);
        return;
    }
    handOver(m, roundValue(frequency), units);
}

void playTune(Machine& m, std::string_view text) {
    Sound& s = m.sound;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        switch (c) {
            case ' ': break;
            case 'M': {
                const char mode = at < text.size() ? text[at++] : '\0';
                if (mode == 'B') s.background = true;
                else if (mode == 'F') s.background = false;
                else if (mode == 'N') s.normalArticulation = true;
                else if (mode == 'L') s.normalArticulation = false;
                else
                    internalError("playTune: unknown mode M%c in \"%.*s\"", mode,
                                  static_cast<int>(text.size()), text.data());
                break;
            }
            case 'O': s.octave = numberInRange(text, at, 0, 6, 'O'); break;
            case 'L': s.defaultLength = numberInRange(text, at, 1, 64, 'L'); break;
            case 'T': s.tempo = numberInRange(text, at, 32, 255, 'T'); break;
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'E':
            case 'F':
            case 'G': {
                int semitone = letterSemitone[c - 'A'];
                if (at < text.size() && (text[at] == '#' || text[at] == '+')) {
                    ++semitone;
                    ++at;
                } else if (at < text.size() && text[at] == '-') {
                    --semitone;
                    ++at;
                }
                int length = s.defaultLength;
                if (at < text.size() && text[at] >= '0' && text[at] <= '9')
                    length = numberInRange(text, at, 1, 64, c);
                playNote(m, semitone, length);
                break;
            }
            default:
                internalError("playTune: unknown command '%c' in \"%.*s\"", c,
                              static_cast<int>(text.size()), text.data());
        }
    }
}

const char* soundModeName(const Sound& s) { return s.background ? "background" : "foreground"; }

}  // namespace zeb
