// Golden runs: four recordings made with --record (in a window, or from a
// script worked out frame by frame) and kept in tests/golden/ are replayed
// headless. Each must end in exactly the state and picture it ended in when it
// was recorded, and recording the replay must give back the same file, so a
// change anywhere in play that alters a finished game shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_zeb.h"

namespace {

using zebtest::readFile;

// The recording as --record writes it: the header comment and blank lines dropped.
std::string withoutComments(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        out += line + "\n";
    }
    return out;
}

// FNV-1a over the 64000 logical colours of the screen dump.
std::uint32_t screenHash(const std::vector<unsigned char>& pixels) {
    std::uint32_t h = 2166136261u;
    for (unsigned char p : pixels) {
        h ^= p;
        h *= 16777619u;
    }
    return h;
}

struct Pixel {
    int x, y, colour;
};

struct Golden {
    const char* file;
    // The state when the recording's own stop line ends the run.
    std::vector<std::pair<const char*, float>> numbers;
    std::vector<Pixel> pixels;
    std::uint32_t hash;
};

const Golden goldens[] = {
    // The fourth item taken at frame 1226: 1000 points plus a bonus of
    // 3000 - 1226; room 2 has begun at clock 45075 and played five frames.
    {"room1-complete.zs",
     {{"room", 2},
      {"level", 1},
      {"lives", 3},
      {"score", 2774},
      {"heroX", 213},
      {"heroY", 179},
      {"heroState", 0},
      {"itemsTaken", 0},
      {"oxygenTicks", 5},
      {"nextGeometryBlock", 3},
      {"clock", 45232}},
     {{185, 59, 2},   // top of a slide: room 2's geometry is drawn
      {147, 89, 1}},  // room 2's first item lies there
     0x4ce0cfd4u},
    // Robot 1, at x 112 on the far side of the gap, fires leftwards: a beam of
    // 35 pixels that is not cut short, so the kill is the beam's, not a touch.
    {"level5-beam-death.zs",
     {{"room", 1},
      {"level", 5},
      {"lives", 2},
      {"score", 0},
      {"heroX", 45},
      {"heroY", 179},
      {"heroState", 0},
      {"beamLength", -35},
      {"beamStartX", 112},
      {"beamDir", -1},
      {"beamCapped", 0},
      {"oxygenTicks", 7},
      {"clock", 14420}},
     {{47, 129, 1}, {43, 39, 1}, {259, 39, 1}, {229, 129, 1}},  // all four items back
     0xea2db039u},
    // The special room keeps room 1's oxygen count and hidden-ladder count;
    // the five floor items from x 100 to 140 are gone, the rest still lie there.
    {"special-room.zs",
     {{"room", 6},
      {"level", 1},
      {"lives", 5},
      {"score", 1250},
      {"heroX", 143},
      {"heroY", 179},
      {"heroState", 0},
      {"itemsTaken", 5},
      {"room1Counter", 44},
      {"oxygenTicks", 457},
      {"clock", 15942}},
     {{103, 190, 0},
      {133, 190, 0},
      {153, 190, 1},
      {193, 190, 1},
      {103, 139, 1},
      {157, 141, 1}},  // the special room's ladder
     0x057d6d9bu},
    // A whole cycle at level 1: rooms 1 to 5 in order, all 28 items taken at
    // 250 points each plus five oxygen bonuses (1774, 1476, 1524, 1322, 1065),
    // no man lost; the halftime show adds a man and room 1 of level 2 has
    // played five frames, its geometry block read anew, with robots that turn
    // towards Zeb.
    {"full-cycle.zs",
     {{"room", 1},
      {"level", 2},
      {"lives", 4},
      {"score", 14161},
      {"heroX", 45},
      {"heroY", 179},
      {"heroState", 0},
      {"itemsTaken", 0},
      {"oxygenTicks", 5},
      {"diffB", 1},
      {"nextGeometryBlock", 2},
      {"clock", 288647}},
     {{43, 39, 1},
      {259, 39, 1},
      {229, 129, 1},
      {47, 129, 1},    // room 1's items lie there again
      {69, 41, 1},     // room 1's first ladder is drawn
      {194, 192, 3}},  // a third spare-man icon: four men after the halftime
     0x8bb7bec8u},
};

// Test names and failures show the recording, not the record's bytes.
void PrintTo(const Golden& gold, std::ostream* os) { *os << gold.file; }

class GoldenRun : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenRun, ReplayEndsInTheRecordedState) {
    const Golden& gold = GetParam();
    const std::string script = readFile(std::string(ZEB_SOURCE_DIR) + "/tests/golden/" + gold.file);
    ASSERT_FALSE(script.empty()) << gold.file;

    zebtest::ZebRun r = zebtest::runZeb(script, {"--record", "again.zs"});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.text("screen"), "room");
    for (const auto& [name, value] : gold.numbers) EXPECT_EQ(r.number(name), value) << name;
    ASSERT_EQ(r.pixels.size(), 64000u);
    for (const Pixel& p : gold.pixels)
        EXPECT_EQ(r.pixel(p.x, p.y), p.colour) << "pixel (" << p.x << "," << p.y << ")";
    EXPECT_EQ(screenHash(r.pixels), gold.hash);

    // Recording the replay gives the shipped recording back, event for
    // event, with the control it starts under named after the frame period:
    // the goldens name none, so they start under the joystick.
    std::string recorded = withoutComments(script);
    ASSERT_EQ(recorded.rfind("frame-ms 35\n", 0), 0u) << gold.file;
    recorded.insert(std::string("frame-ms 35\n").size(), "control joystick\n");
    EXPECT_EQ(readFile(r.dir + "/again.zs"), recorded);
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenRun, ::testing::ValuesIn(goldens),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                             std::string name;
                             for (const char* c = info.param.file; *c != '.'; ++c)
                                 if (*c != '-') name += *c;
                             return name;
                         });

}  // namespace
