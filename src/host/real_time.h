// How a host with a real clock maps the game clock onto real time. The game
// clock moves only through waits; a host lets a wait end when real time has
// reached the wait's end, at the player's --speed. The mapping is one
// anchor: the clock read clockBaseUs when real time read realBaseNs.
#pragma once

#include <cstdint>

namespace zeb {

constexpr std::int64_t nsPerMs = 1000000;

// Behind real time by more than this (the machine stalled, the window was
// dragged, the page was in the background): the anchor is set afresh
// instead of racing through the backlog.
constexpr std::int64_t stallNs = 250 * nsPerMs;

struct RealTimeMap {
    std::int64_t clockBaseUs = 0;
    std::int64_t realBaseNs = 0;
    int speedPercent = 100;  // 10-1000
};

// The real time at which the clock reaches clockUs.
inline std::int64_t realFor(const RealTimeMap& map, std::int64_t clockUs) {
    const std::int64_t deltaUs = clockUs - map.clockBaseUs;
    return map.realBaseNs + deltaUs * 1000 * 100 / map.speedPercent;
}

// --speed as the player gave it; below 1 % is the normal pace.
inline void setSpeed(RealTimeMap& map, int percent) {
    map.speedPercent = percent < 1 ? 100 : percent;
}

inline void rebase(RealTimeMap& map, std::int64_t clockUs, std::int64_t realNs) {
    map.clockBaseUs = clockUs;
    map.realBaseNs = realNs;
}

// A wait to clockUs starting at realNs: after a stall the clock is tied to
// now again, so the game never runs flat out to catch up.
inline void catchUpAfterStall(RealTimeMap& map, std::int64_t clockUs, std::int64_t realNs) {
    if (realNs - realFor(map, clockUs) > stallNs) rebase(map, clockUs, realNs);
}

// A pause of pausedNs of real time moves the whole mapping on by as much:
// the clock stood still.
inline void addPause(RealTimeMap& map, std::int64_t pausedNs) { map.realBaseNs += pausedNs; }

}  // namespace zeb
