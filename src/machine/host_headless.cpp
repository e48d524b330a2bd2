// The headless host: no window and no audio device. The clock jumps over
// every wait, and the virtual display counts as a colour graphics display
// unless --mono asks for the refusal.
#include "machine/machine.h"

namespace zeb {

namespace {

bool headlessHasColour(Machine& m) { return !m.mono; }
void headlessAdvance(Machine&, std::int64_t) {}
void headlessNote(Machine&, int, std::int64_t, std::int64_t) {}
void headlessSilence(Machine&, std::int64_t) {}

}  // namespace

const Backend headlessBackend = {headlessHasColour, headlessAdvance, headlessNote, headlessSilence};

}  // namespace zeb
