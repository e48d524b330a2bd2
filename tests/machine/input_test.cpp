// Keys and the stick as the game polls them, from the devices and from a
// script, and the recording that replays a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace zeb {
namespace {

using namespace std::string_literals;

std::unique_ptr<Machine> scriptedMachine(const std::string& text) {
    auto m = std::make_unique<Machine>();
    std::string error;
    EXPECT_TRUE(parseScript(text, m->input.script, error)) << error;
    m->input.scripted = true;
    return m;
}

std::string readAll(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

TEST(Keyboard, HostKeysComeOutOneAtATimeInOrder) {
    auto m = std::make_unique<Machine>();
    EXPECT_EQ(readKey(*m), "");
    EXPECT_EQ(readKey(*m), "");
    EXPECT_FALSE(keyWaiting(*m));
    pushKey(m->input, "H", 1);
    pushKey(m->input, "\0H", 2);
    pushKey(m->input, "\r", 1);
    EXPECT_TRUE(keyWaiting(*m));
    EXPECT_EQ(readKey(*m), "H");
    EXPECT_EQ(readKey(*m), "\0H"s);  // the up arrow: NUL and its scan code
    EXPECT_EQ(readKey(*m), "\r");
    EXPECT_EQ(readKey(*m), "");
}

TEST(Keyboard, AFullQueueDropsFurtherKeys) {
    auto m = std::make_unique<Machine>();
    for (int k = 0; k < keyQueueCapacity + 5; ++k) {
        const char c = static_cast<char>('0' + k % 10);
        pushKey(m->input, &c, 1);
    }
    int read = 0;
    while (!readKey(*m).empty()) ++read;
    EXPECT_EQ(read, keyQueueCapacity);
}

TEST(Keyboard, ScriptKeysAreDueFromTheirTimeOn) {
    auto m = scriptedMachine("10 key A\n10 key B\n+0.5 key Up\n30 stick 9 9\n40 key code:0\n");
    pushKey(m->input, "X", 1);  // the device keyboard is not read under a script
    EXPECT_EQ(readKey(*m), "");
    pause(*m, 9);
    EXPECT_FALSE(keyWaiting(*m));
    pause(*m, 1);
    EXPECT_TRUE(keyWaiting(*m));
    EXPECT_EQ(readKey(*m), "A");
    EXPECT_EQ(readKey(*m), "B");
    EXPECT_EQ(readKey(*m), "");
    pause(*m, 20);  // keys not read wait in the queue
    EXPECT_EQ(readKey(*m), "\0H"s);
    EXPECT_EQ(readKey(*m), "");
    pause(*m, 10);
    EXPECT_EQ(readKey(*m), "\0"s);
    EXPECT_FALSE(keyWaiting(*m));
}

TEST(Stick, StickXSamplesAndStickYReadsTheLastSample) {
    auto m = std::make_unique<Machine>();
    EXPECT_EQ(stickX(*m), 0);  // no stick: left and up
    EXPECT_EQ(stickY(*m), 0);
    m->input.liveX = 200;
    m->input.liveY = 130;
    EXPECT_EQ(stickY(*m), 0);
    EXPECT_EQ(stickX(*m), 200);
    m->input.liveY = 10;
    EXPECT_EQ(stickY(*m), 130);
    EXPECT_EQ(stickY(*m), 130);
}

TEST(Stick, ButtonReportsTheCurrentStateOnly) {
    auto m = std::make_unique<Machine>();
    enableStickButton(*m);
    EXPECT_EQ(stickButton(*m), 0);
    m->input.liveButton = true;
    EXPECT_EQ(stickButton(*m), -1);
    EXPECT_EQ(stickButton(*m), -1);
    m->input.liveButton = false;
    EXPECT_EQ(stickButton(*m), 0);
}

TEST(Stick, ButtonBeforeItIsSwitchedOnIsAnError) {
    static Machine m;
    EXPECT_DEATH(stickButton(m), "stickButton");
}

TEST(Stick, ScriptMovesTheStickAndButtonFromTheirTimesOn) {
    auto m = scriptedMachine("5 stick 200 100\n6 button down\n8 button up\n8 stick 60 70\n");
    enableStickButton(*m);
    pause(*m, 5);
    EXPECT_EQ(stickY(*m), 0);
    EXPECT_EQ(stickX(*m), 200);
    EXPECT_EQ(stickY(*m), 100);
    EXPECT_EQ(stickButton(*m), 0);
    pause(*m, 1);
    EXPECT_EQ(stickButton(*m), -1);
    pause(*m, 2);
    EXPECT_EQ(stickButton(*m), 0);
    EXPECT_EQ(stickY(*m), 100);  // the stick moved, but there was no new sample
    EXPECT_EQ(stickX(*m), 60);
    EXPECT_EQ(stickY(*m), 70);
}

// A little poller in the manner of the game: each pass it reads a key, the
// stick and the button, then waits. It notes what it saw and when.
std::vector<std::string> poll(Machine& m, int passes) {
    std::vector<std::string> seen;
    for (int pass = 0; pass < passes; ++pass) {
        std::string line = readKey(m);
        if (pass % 3 == 0) {
            line += '/';
            line += readKey(m);
        }
        const int x = stickX(m);
        const int y = pass % 2 == 0 ? stickY(m) : -1;
        const int b = stickButton(m);
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " at %lld: %d %d %d",
                      static_cast<long long>(m.clockUs), x, y, b);
        line += numbers;
        seen.push_back(line);
        if (pass % 4 == 1) pause(m, 3);
        else if (pass % 4 == 3) tone(m, 100, 0.3f);  // a tone wait of a fraction of a count
        else idleYield(m);
    }
    return seen;
}

// Device input that changes during the waits, as a window delivers it.
void liveAdvance(Machine& m, std::int64_t toUs) {
    const std::int64_t count = toUs / 1000;
    Input& in = m.input;
    if (count % 5 == 0) pushKey(in, count % 10 == 0 ? "\0K" : "z", count % 10 == 0 ? 2 : 1);
    if (count % 7 == 0) pushKey(in, "\x1b", 1);
    in.liveX = static_cast<int>(count * 13 % 256);
    in.liveY = count % 11 < 5 ? 0 : 255;
    in.liveButton = count % 9 < 4;
}

const Backend liveBackend = {[](Machine&) { return true; }, liveAdvance,
                             [](Machine&, int, std::int64_t, std::int64_t) {},
                             [](Machine&, std::int64_t) {}};

TEST(Recording, ReplayingARecordingSeesTheSameInputAtTheSameTimes) {
    auto live = std::make_unique<Machine>();
    live->backend = &liveBackend;
    live->input.record = std::tmpfile();
    enableStickButton(*live);
    const std::vector<std::string> original = poll(*live, 60);
    const std::string recording = readAll(live->input.record);
    std::fclose(live->input.record);
    EXPECT_NE(recording.find("key Left"), std::string::npos) << recording;
    EXPECT_NE(recording.find("key Esc"), std::string::npos);
    EXPECT_NE(recording.find("button down"), std::string::npos);

    auto replay = scriptedMachine(recording);
    replay->input.record = std::tmpfile();
    enableStickButton(*replay);
    EXPECT_EQ(poll(*replay, 60), original);
    // A recording of the replay is the recording itself.
    EXPECT_EQ(readAll(replay->input.record), recording);
    std::fclose(replay->input.record);
}

TEST(Recording, WritesEachChangeAtTheTimeItWasSeen) {
    auto m = std::make_unique<Machine>();
    m->input.record = std::tmpfile();
    enableStickButton(*m);
    pushKey(m->input, " ", 1);
    pushKey(m->input, "\0O", 2);
    pause(*m, 2);
    readKey(*m);
    stickX(*m);  // unchanged from 0, 0: nothing written
    m->input.liveX = 128;
    m->input.liveButton = true;
    tone(*m, 100, 0.1f);
    tone(*m, 100, 0.1f);
    readKey(*m);
    stickButton(*m);
    stickX(*m);
    stickX(*m);
    EXPECT_EQ(readAll(m->input.record),
              "2 key Space\n7.151 key End\n7.151 button down\n7.151 stick 128 0\n");
    std::fclose(m->input.record);
}

}  // namespace
}  // namespace zeb
