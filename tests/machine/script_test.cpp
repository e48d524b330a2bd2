// The input script format: what each line means, and the line number and
// reason of every line that is refused.
#include <gtest/gtest.h>

#include <string>

#include "machine/input.h"
#include "machine/script_names.h"

namespace zeb {
namespace {

using namespace std::string_literals;

// Tests parseScript, which reads a whole script text into a Script (a frame period, a start
// control and timed events) or fails with an error that begins with the line number and a reason.
// They also test keyFromName and keyName, which turn key names into one or two key bytes and back,
// and formatCounts and parseCounts, which write and read times given in microseconds as counts of
// 1000 microseconds. keyString rebuilds a key event's bytes from its buffer and length, so keys
// that start with a NUL byte compare whole.
std::string keyString(const ScriptEvent& e) {
    return std::string(e.keyBytes, static_cast<std::size_t>(e.keyLength));
}

TEST(Script, ReadsEveryKindOfEvent) {
    Script s;
    std::string error;
    ASSERT_TRUE(
        parseScript("# a replay\n"
                    "\n"
                    "frame-ms 20\r\n"
                    "0 key P\n"
                    "   # indented comment\n"
                    "0 key #\n"
                    "+12.5 key Space\n"
                    "12.5\tkey   Enter  \n"
                    "100.125 stick 0 255\n"
                    "+0 button down\n"
                    "+0.001 button up\n"
                    "200 key F10\n"
                    "200 key ext:90\n"
                    "200 key code:200\n"
                    "250 stop",
                    s, error))
        << error;
    EXPECT_EQ(s.frameMs, 20);
    // Fifteen lines give eleven events: the frame-ms line, the blank line and the two comment
    // lines make none.
    ASSERT_EQ(s.events.size(), 11u);
    const auto& e = s.events;
    EXPECT_EQ(e[0].timeUs, 0);
    EXPECT_EQ(keyString(e[0]), "P");
    // A '#' after the time is a key name; a line is a comment only when '#' is its first character
    // after leading whitespace.
    EXPECT_EQ(keyString(e[1]), "#");
    // A leading '+' adds to the previous event's time: 0 + 12.5 counts gives 12500 us, and the
    // next line's absolute 12.5 equals it, which is allowed.
    EXPECT_EQ(e[2].timeUs, 12500);
    EXPECT_EQ(keyString(e[2]), " ");
    EXPECT_EQ(keyString(e[3]), "\r");
    EXPECT_EQ(e[4].kind, ScriptEventKind::stick);
    EXPECT_EQ(e[4].timeUs, 100125);
    EXPECT_EQ(e[4].x, 0);
    EXPECT_EQ(e[4].y, 255);
    EXPECT_EQ(e[5].kind, ScriptEventKind::buttonDown);
    // "+0" keeps the time of the stick event, 100125, and "+0.001" then adds one microsecond,
    // giving 100126.
    EXPECT_EQ(e[5].timeUs, 100125);
    EXPECT_EQ(e[6].kind, ScriptEventKind::buttonUp);
    EXPECT_EQ(e[6].timeUs, 100126);
    // Named extended keys are NUL followed by a second byte: F10 gives NUL 'D', ext:90 gives NUL
    // and byte 90, while code:200 gives a single byte.
    EXPECT_EQ(keyString(e[7]), "\0D"s);
    EXPECT_EQ(keyString(e[8]), "\0Z"s);
    EXPECT_EQ(keyString(e[9]), "\xc8");
    EXPECT_EQ(e[10].kind, ScriptEventKind::stop);
    EXPECT_EQ(e[10].timeUs, 250000);
}

// A control line before the first event names the control the run starts
// under; the last one read counts, and a script without one names none.
TEST(Script, AControlLineNamesTheControlTheRunStartsUnder) {
    // The last case has two control lines and no events: the later line wins, and an empty event
    // list is accepted.
    const struct {
        const char* text;
        StartControl control;
        std::size_t events;
    } cases[] = {
        {"0 key P\n", StartControl::unset, 1},
        {"control keyboard\n0 key P\n", StartControl::keyboard, 1},
        {"frame-ms 20\n# mine\n  control\tjoystick \r\n0 key P\n", StartControl::joystick, 1},
        {"control keyboard\ncontrol joystick\n", StartControl::joystick, 0},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        ASSERT_TRUE(parseScript(c.text, s, error)) << c.text << error;
        EXPECT_EQ(s.control, c.control) << c.text;
        EXPECT_EQ(s.events.size(), c.events) << c.text;
    }
}

// Each error is checked only as a prefix, since rfind with position 0 matches only at the start; a
// time earlier than the one before is refused even across blank and comment lines, as the "4:"
// case shows.
TEST(Script, RefusesBadLinesWithTheirNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 key P\nfoo key P\n", "2: bad time"},
        {"1.2345 key P\n", "1: bad time"},
        {"-5 key P\n", "1: bad time"},
        {"5. key P\n", "1: bad time"},
        {"++5 key P\n", "1: bad time"},
        {"10 key P\n\n# c\n5 key Q\n", "4: time \"5\" is before"},
        {"10 key P\n9.999 key Q\n", "2: time \"9.999\" is before"},
        {"999999999999.999 stop\n+0.001 key P\n", "2: time \"+0.001\" goes past the latest"},
        {"10\n", "1: an event is missing"},
        {"1 jump\n", "1: unknown event \"jump\""},
        {"1 key\n", "1: key needs one key name"},
        {"1 key a b\n", "1: key needs one key name"},
        {"1 key Foo\n", "1: unknown key \"Foo\""},
        {"1 key code:256\n", "1: unknown key"},
        {"1 key ext:-1\n", "1: unknown key"},
        {"1 key code:\n", "1: unknown key"},
        {"1 stick 10\n", "1: stick needs X and Y"},
        {"1 stick 10 256\n", "1: stick needs X and Y"},
        {"1 stick -1 5\n", "1: stick needs X and Y"},
        {"1 stick 1 2 3\n", "1: stick needs X and Y"},
        {"1 button\n", "1: button needs down or up"},
        {"1 button held\n", "1: button needs down or up"},
        {"1 stop now\n", "1: stop takes no arguments"},
        {"frame-ms 0\n", "1: frame-ms needs a whole number from 1 to 1000"},
        {"frame-ms 1001\n", "1: frame-ms needs"},
        {"frame-ms\n", "1: frame-ms needs"},
        {"0 key P\nframe-ms 20\n", "2: frame-ms after the first event"},
        {"0 key P\ncontrol keyboard\n", "2: control after the first event"},
        {"control\n", "1: control needs keyboard or joystick"},
        {"control auto\n", "1: control needs keyboard or joystick"},
        {"control Keyboard\n", "1: control needs keyboard or joystick"},
        {"control keyboard now\n", "1: control needs keyboard or joystick"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, s, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}

// Each name must survive a round trip: name to bytes and back to the same spelling, so every
// listed name is the one keyName writes for its bytes.
TEST(Script, KeyNamesReadAndWriteTheSameKey) {
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"P", "P"},           {"p", "p"},           {"3", "3"},        {",", ","},
        {"#", "#"},           {"Space", " "},       {"Enter", "\r"},   {"Esc", "\x1b"},
        {"Backspace", "\b"},  {"Tab", "\t"},        {"Up", "\0H"s},    {"Down", "\0P"s},
        {"Left", "\0K"s},     {"Right", "\0M"s},    {"Home", "\0G"s},  {"End", "\0O"s},
        {"PgUp", "\0I"s},     {"PgDn", "\0Q"s},     {"Ins", "\0R"s},   {"Del", "\0S"s},
        {"F1", "\0;"s},       {"F10", "\0D"s},      {"code:0", "\0"s}, {"code:200", "\xc8"},
        {"code:127", "\x7f"}, {"ext:3", "\0\x03"s},
    };
    for (const auto& c : cases) {
        char bytes[2];
        int length = 0;
        ASSERT_TRUE(keyFromName(c.name, bytes, length)) << c.name;
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(length)), c.key) << c.name;
        char written[16];
        keyName(c.key.data(), static_cast<int>(c.key.size()), written, sizeof written);
        EXPECT_STREQ(written, c.name);
    }
}

// Trailing zeros of the three decimals are dropped, along with the point when nothing is left:
// 100010 us is 100.010 counts, written "100.01"; 1 us gives "0.001". parseCounts must read each
// text back to the same microseconds.
TEST(Script, ClockTimesAreWrittenWithoutTrailingZeros) {
    const struct {
        std::int64_t us;
        const char* text;
    } cases[] = {{0, "0"},
                 {35000, "35"},
                 {5151, "5.151"},
                 {12500, "12.5"},
                 {100010, "100.01"},
                 {1, "0.001"},
                 {123456789000, "123456789"}};
    for (const auto& c : cases) {
        char text[32];
        formatCounts(c.us, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        std::int64_t back = -1;
        EXPECT_TRUE(parseCounts(text, back));
        EXPECT_EQ(back, c.us);
    }
}

}  // namespace
}  // namespace zeb
