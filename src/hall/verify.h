// The hall's one judge: a submitted recording replayed by the game itself,
// headless and in this process, exactly as `zeb --headless --script FILE`
// replays it with the submitted HS.DAT in its data folder. Only what the
// replay reaches counts: every game over gives a score, level and room.
//
// A replay is a Run of its own (the game keeps all its state in the run's
// GameState and Machine, nothing in globals), so replays on several threads
// at once never meet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct ReplayLimits {
    // The replay ends at this game clock if nothing ends it sooner (four
    // hours of play by default); games over before it count.
    std::int64_t clockUs = 4LL * 3600 * 1000 * 1000;
    // Processor time for one replay: past it the replay is given up and
    // counts for nothing, since where it stopped depends on the machine.
    double cpuSeconds = 20.0;
};

// What the replay reached at one game over.
struct GameOver {
    std::int64_t score = 0;
    int level = 0;
    int room = 0;
};

struct Verdict {
    enum class Kind {
        played,        // the replay ended; `games` may still be empty
        badRecording,  // the script parser refused it: `message` says where and why
        badTable,      // the HS.DAT given is not one the game reads as a table
        outOfTime,     // the processor time ran out
        failed,        // the server could not set the replay up (its own folder)
    };
    Kind kind = Kind::failed;
    std::string message;
    std::vector<GameOver> games;
    std::int64_t clockUs = 0;  // the game clock when the replay ended
};

// The largest HS.DAT taken: the game's own is under 200 bytes.
constexpr std::size_t maxTableBytes = 4096;

// Replays `recording` (a script) with `table` as the HS.DAT it started
// with (nullptr: none, the default table), in a folder of its own made
// under `workDir` and removed afterwards.
Verdict verifyRecording(std::string_view recording, const std::string* table,
                        const ReplayLimits& limits, const std::string& workDir);

// The best game of a verdict (its first one when scores tie).
const GameOver& bestGame(const Verdict& v);

}  // namespace zeb
