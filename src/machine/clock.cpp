// The game clock. It moves only here, in the waits, and a wait never carries
// it past the stop time: the run ends at the first wait that finds the clock
// there, or that would go beyond it.
#include <cstdlib>

#include "machine/machine.h"

namespace zeb {

void waitUntil(Machine& m, std::int64_t targetUs) {
    const bool stopSet = m.stopAtUs >= 0;
    if (stopSet && m.clockUs >= m.stopAtUs) endRun(m, 0);
    if (m.endWhenScriptSpent && m.input.scriptSpent) endRun(m, 0);
    if (targetUs <= m.clockUs) return;
    const bool passesStop = stopSet && targetUs > m.stopAtUs;
    const std::int64_t toUs = passesStop ? m.stopAtUs : targetUs;
    // The window sleeps here so the clock keeps pace with real time; it may
    // end the run itself (the window closed).
    m.backend->advance(m, toUs);
    m.clockUs = toUs;
    if (passesStop) endRun(m, 0);
}

void pause(Machine& m, int counts) {
    const std::int64_t n = counts > 0 ? counts : 0;
    waitUntil(m, m.clockUs + n * usPerCount);
}

void idleYield(Machine& m) {
    m.pollingForKey = true;
    waitUntil(m, m.clockUs + usPerCount);
    m.pollingForKey = false;
}

void beginFrames(Machine& m) {
    // A zero wait: it starts the frame at once but still honours the stop time,
    // so a stop at the moment a room begins shows the room before its first frame.
    waitUntil(m, m.clockUs);
    m.frameStartUs = m.clockUs;
    if (m.onFrame != nullptr) m.onFrame(m, true);
}

void frameWait(Machine& m) {
    waitUntil(m, m.frameStartUs + m.frameUs);
    m.frameStartUs = m.clockUs;
    if (m.onFrame != nullptr) m.onFrame(m, false);
}

void endRun(Machine& m, int status) {
    if (m.onEnd != nullptr) m.onEnd(m, status);
    std::exit(status);
}

}  // namespace zeb
