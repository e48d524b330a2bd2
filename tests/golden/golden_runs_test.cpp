// Golden runs: four recordings made with --record (in a window, or from a
// script worked out frame by frame) and kept in tests/golden/ are replayed
// headless. Each must end in exactly the state and picture it ended in when it
// was recorded, and recording the replay must give back the same file, so a
// change anywhere in play that alters a finished game shows up here.
//
// Beside each recording NAME.zs lie its whole expected records, written by
// tools/rerecord-golden.sh (never by a test): the state dump NAME.state, the
// screen dump NAME.pgm and the sound log NAME.sound. The replay must give
// each of them back byte for byte: every field, every pixel, every tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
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
      {"diffB", 1},  // robotsTurnToHero, by its name in the dump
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

// ---------------------------------------------------------------------------
// The whole records, against the ones kept beside the recording.

// How many differences a failure lists before it only counts the rest.
constexpr std::size_t listedDifferences = 12;

std::string goldenDir() { return std::string(ZEB_SOURCE_DIR) + "/tests/golden/"; }

// The recording's name without ".zs": room1-complete.
std::string stem(const Golden& gold) {
    const std::string file = gold.file;
    return file.substr(0, file.rfind('.'));
}

// The last words of every failure: where the replay's own records lie, and
// what to do when the difference is meant.
std::string whatNow(const zebtest::ZebRun& r) {
    return "\nThe replay's records are in " + r.dir +
           " (state.txt, screen.pgm, sound.log). If this change to the game is meant,"
           " re-record with tools/rerecord-golden.sh and say why in the commit (HACKING.md,"
           " \"The golden runs\"); never to make this test pass.";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The state dump's differences by field name: one line per field that
// changed, came or went, in the dump's order.
std::string stateDifferences(const std::string& expected, const std::string& got) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto fields = [](const std::string& text) {
        Fields out;
        for (const std::string& line : lines(text)) {
            const std::size_t space = line.find(' ');
            if (space == std::string::npos) out.emplace_back(line, "");
            else out.emplace_back(line.substr(0, space), line.substr(space + 1));
        }
        return out;
    };
    const Fields want = fields(expected), have = fields(got);
    const std::map<std::string, std::string> wantByName(want.begin(), want.end());
    const std::map<std::string, std::string> haveByName(have.begin(), have.end());
    std::vector<std::string> found;
    for (const auto& [name, value] : want) {
        const auto it = haveByName.find(name);
        if (it == haveByName.end()) found.push_back(name + ": expected " + value + ", missing");
        else if (it->second != value)
            found.push_back(name + ": expected " + value + ", got " + it->second);
    }
    for (const auto& [name, value] : have)
        if (wantByName.count(name) == 0) found.push_back(name + ": not expected, got " + value);

    std::ostringstream out;
    if (found.empty()) {
        // The same fields and values, but not the same bytes.
        const std::vector<std::string> a = lines(expected), b = lines(got);
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
        out << "the same fields and values, in another order or form; line " << i + 1
            << " expected \"" << (i < a.size() ? a[i] : "(end)") << "\", got \""
            << (i < b.size() ? b[i] : "(end)") << "\"";
        return out.str();
    }
    out << found.size() << (found.size() == 1 ? " field differs:" : " fields differ:");
    for (std::size_t i = 0; i < found.size() && i < listedDifferences; ++i)
        out << "\n  " << found[i];
    if (found.size() > listedDifferences)
        out << "\n  ... and " << found.size() - listedDifferences << " more";
    return out.str();
}

// The screen dump's differences: the differing pixels counted, the box
// around them, and the first few (x, y, expected, got).
std::string screenDifferences(const std::string& expected, const std::string& got) {
    const std::string header = "P5\n320 200\n3\n";
    const std::size_t size = header.size() + 320 * 200;
    std::ostringstream out;
    for (const auto& [what, dump] : {std::pair{"expected", &expected}, std::pair{"got", &got}}) {
        if (dump->size() != size || dump->compare(0, header.size(), header) != 0) {
            out << "the " << what << " screen dump is not a 320x200 picture of colours 0-3 ("
                << dump->size() << " bytes, beginning \"" << dump->substr(0, 16) << "\")";
            return out.str();
        }
    }
    int count = 0, left = 320, top = 200, right = -1, bottom = -1;
    std::vector<std::string> first;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::size_t i = header.size() + static_cast<std::size_t>(y * 320 + x);
            if (expected[i] == got[i]) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            if (first.size() < listedDifferences) {
                std::ostringstream point;
                point << "(" << x << ", " << y << "): expected "
                      << int{static_cast<unsigned char>(expected[i])} << ", got "
                      << int{static_cast<unsigned char>(got[i])};
                first.push_back(point.str());
            }
        }
    }
    out << count << (count == 1 ? " pixel differs" : " pixels differ") << ", within x " << left
        << "-" << right << ", y " << top << "-" << bottom << "; the first:";
    for (const std::string& p : first) out << "\n  " << p;
    return out.str();
}

// The sound log's first differing line, by number, with both lines.
std::string soundDifferences(const std::string& expected, const std::string& got) {
    const std::vector<std::string> a = lines(expected), b = lines(got);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::ostringstream out;
    out << "the first differing line is line " << i + 1 << " (of " << a.size() << " expected, "
        << b.size() << " got):\n  expected: " << (i < a.size() ? a[i] : "(the log has ended)")
        << "\n  got:      " << (i < b.size() ? b[i] : "(the log has ended)");
    if (i >= a.size() && i >= b.size())
        out << "\n  (the lines agree; the last line ending differs)";
    return out.str();
}

// The record kept beside the recording, by its suffix. A missing one fails
// the test: it is made by tools/rerecord-golden.sh and kept in the repository.
bool readKept(const Golden& gold, const char* suffix, std::string& text) {
    const std::string path = goldenDir() + stem(gold) + suffix;
    if (!std::filesystem::is_regular_file(path)) {
        ADD_FAILURE() << "no expected record " << path
                      << ": it belongs in the repository (tools/rerecord-golden.sh makes it)";
        return false;
    }
    text = readFile(path);
    return true;
}

// The replay, as ReplayEndsInTheRecordedState runs it but without recording.
zebtest::ZebRun replay(const Golden& gold) {
    const std::string script = readFile(goldenDir() + gold.file);
    EXPECT_FALSE(script.empty()) << gold.file;
    zebtest::ZebRun r = zebtest::runZeb(script);
    EXPECT_EQ(r.status, 0) << r.errors;
    return r;
}

TEST_P(GoldenRun, StateDumpIsTheExpectedOne) {
    std::string expected;
    if (!readKept(GetParam(), ".state", expected)) return;
    const zebtest::ZebRun r = replay(GetParam());
    const std::string got = readFile(r.dir + "/state.txt");
    if (got != expected)
        ADD_FAILURE() << "not as kept in tests/golden/" << stem(GetParam())
                      << ".state: " << stateDifferences(expected, got) << whatNow(r);
}

TEST_P(GoldenRun, ScreenDumpIsTheExpectedOne) {
    std::string expected;
    if (!readKept(GetParam(), ".pgm", expected)) return;
    const zebtest::ZebRun r = replay(GetParam());
    const std::string got = readFile(r.dir + "/screen.pgm");
    if (got != expected)
        ADD_FAILURE() << "not as kept in tests/golden/" << stem(GetParam())
                      << ".pgm: " << screenDifferences(expected, got) << whatNow(r);
}

TEST_P(GoldenRun, SoundLogIsTheExpectedOne) {
    std::string expected;
    if (!readKept(GetParam(), ".sound", expected)) return;
    const zebtest::ZebRun r = replay(GetParam());
    const std::string got = readFile(r.dir + "/sound.log");
    if (got != expected)
        ADD_FAILURE() << "not as kept in tests/golden/" << stem(GetParam())
                      << ".sound: " << soundDifferences(expected, got) << whatNow(r);
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenRun, ::testing::ValuesIn(goldens),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                             std::string name;
                             for (const char* c = info.param.file; *c != '.'; ++c)
                                 if (*c != '-') name += *c;
                             return name;
                         });

}  // namespace
