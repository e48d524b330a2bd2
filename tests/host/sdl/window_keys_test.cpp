// The keys and window events the host keeps for itself, end to end: the
// real program runs in a window on a virtual X server, and a small driver
// (tests/support/x11_driver.py: Python over Xlib and the XTEST extension)
// gives and takes the window's keyboard focus, types keys as a player would
// and reads the window's title. What reached the game is read back from
// --record, and times are compared on the game clock it records.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/surface.h"
#include "support/png_read.h"
#include "support/run_zeb.h"
#include "support/virtual_display.h"
#include "support/xwd.h"

namespace {

using zebtest::Image;
using zebtest::readFile;
using zebtest::readXwd;

// SDL takes a focus change for real only 200 ms after the X server made it,
// and nothing outside the program shows when it has.
constexpr const char* settle = "sleep:0.5";

struct Driven {
    std::string dir;
    std::vector<std::string> lines;  // the driver's observations
    std::string recording;           // --record
    std::string errors;

    // The words after `head` on the first line that starts with it.
    std::string after(const std::string& head, int nth = 0) const {
        for (const std::string& l : lines) {
            if (l.compare(0, head.size() + 1, head + " ") == 0 && nth-- == 0)
                return l.substr(head.size() + 1);
        }
        return "";
    }
};

// Runs zeb (with --record rec.zs and `args`) in a window on a fresh virtual
// X server and drives it through `steps`. `environment`: assignments put
// before the whole command. The player's settings are config/zeb/zeb.conf
// in the run's folder: `settings` when given, else none.
Driven drive(const std::vector<std::string>& args, const std::vector<std::string>& steps,
             const std::string& script = "", const std::string& windowManager = "",
             const std::string& environment = "", const std::string& settings = "") {
    Driven d;
    d.dir = zebtest::makeTempDir();
    if (!settings.empty()) {
        std::filesystem::create_directories(d.dir + "/config/zeb");
        zebtest::writeFile(d.dir + "/config/zeb/zeb.conf", settings);
    }
    const zebtest::VirtualDisplay display;
    if (!display.ready()) return d;
    std::string zeb = "'";
    zeb += zebtest::zebBinary();
    zeb += "' --record rec.zs --scale 1";
    if (!script.empty()) {
        std::ofstream(d.dir + "/input.zs", std::ios::binary) << script;
        zeb += " --script input.zs";
    }
    for (const auto& a : args) zeb += " '" + a + "'";
    zeb += " 2>stderr.txt";
    std::string cmd = "cd '" + d.dir + "' && " + environment + " XDG_CONFIG_HOME='" + d.dir +
                      "/config' " + display.environment() +
                      " SDL_AUDIODRIVER=dummy ZEB_DRIVER_WM='" + windowManager + "' python3 '" +
                      zebtest::x11Driver() + "' \"" + zeb + "\"";
    for (const auto& s : steps) cmd += " '" + s + "'";
    cmd += " >driven.txt 2>driver-errors.txt";
    const int rc = std::system(cmd.c_str());
    std::istringstream lines(readFile(d.dir + "/driven.txt"));
    for (std::string l; std::getline(lines, l);) d.lines.push_back(l);
    d.recording = readFile(d.dir + "/rec.zs");
    d.errors = readFile(d.dir + "/stderr.txt");
    // Neither a driver that could not drive nor a window that never came is a skip.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << readFile(d.dir + "/driver-errors.txt");
    EXPECT_EQ(d.after("window").rfind("found", 0), 0u)
        << "the window never appeared; the program said:\n"
        << d.errors;
    return d;
}

// The clock time at which the game read the key `name`, or -1.
double keyTime(const std::string& recording, const std::string& name) {
    std::istringstream in(recording);
    for (std::string l; std::getline(in, l);) {
        const std::size_t at = l.find(" key ");
        if (at != std::string::npos && l.substr(at + 5) == name) return std::atof(l.c_str());
    }
    return -1;
}

// Every key the game read, in order.
std::vector<std::string> keysRead(const std::string& recording) {
    std::vector<std::string> keys;
    std::istringstream in(recording);
    for (std::string l; std::getline(in, l);) {
        const std::size_t at = l.find(" key ");
        if (at != std::string::npos) keys.push_back(l.substr(at + 5));
    }
    return keys;
}

class SdlWindowKeys : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& dir : dirs) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
    Driven drive(const std::vector<std::string>& args, const std::vector<std::string>& steps,
                 const std::string& script = "", const std::string& windowManager = "",
                 const std::string& environment = "", const std::string& settings = "") {
        Driven d = ::drive(args, steps, script, windowManager, environment, settings);
        dirs.push_back(d.dir);
        return d;
    }
    std::vector<std::string> dirs;
};

// Under joystick control with no joystick (as on the virtual display, where
// the game starts so only when asked to), the title tells the player how to
// play with the keyboard.
const std::string noStick = "Zeb - no joystick: C in the menu switches to the keyboard";

// F12 in play and in a pause: the picture is saved under the next free
// numbers, the title says so for about two seconds, and the game never sees
// the key (nor the key that ends the pause).
TEST_F(SdlWindowKeys, F12SavesThePictureAndSaysSoInTheTitle) {
    const Driven d = drive({"--control", "joystick"},
                           {"window", "focus", settle, "key:x", "photo:menu.xwd", "key:F12",
                            "await-title:zeb0001", "key:Pause", "key:F12", "await-title:zeb0002",
                            "key:z", "await-title:=" + noStick, "key:Escape", "exit:60"});
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(d.after("title", 0), noStick + " - saved zeb0001.png");
    EXPECT_EQ(d.after("title", 1), noStick + " - paused - saved zeb0002.png");
    EXPECT_EQ(d.after("title", 2), noStick);
    ASSERT_EQ(keysRead(d.recording), (std::vector<std::string>{"x", "Esc"})) << d.recording;

    // The menu stood still from the driver's photograph on, so both pictures
    // show the screen as it stood just before Esc: the same recording
    // replayed headless up to that time, at 1x in its displayed colours.
    std::string upToEsc = d.recording.substr(0, d.recording.find(" key Esc"));
    upToEsc = upToEsc.substr(0, upToEsc.rfind('\n') + 1);
    const zebtest::ZebRun menu = zebtest::runZeb(
        upToEsc, {"--stop-at", std::to_string(static_cast<long>(keyTime(d.recording, "Esc")))});
    ASSERT_EQ(menu.pixels.size(), 64000u) << menu.errors;
    zeb::Surface colours;
    colours.background = static_cast<int>(menu.number("background"));
    colours.palette = static_cast<int>(menu.number("palette"));
    colours.bright = menu.number("bright") != 0;
    const zebtest::Picture shot = zebtest::readPng(d.dir + "/zeb0001.png");
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            if (shot.at(x, y) != zeb::displayedColour(colours, menu.pixel(x, y))) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "pixels of zeb0001.png not as the screen shows them";
    const zebtest::Picture scaled = zebtest::readPng(d.dir + "/zeb0001-4x3.png");
    EXPECT_EQ(scaled.width, 1280);
    EXPECT_EQ(scaled.height, 960);
    // The one taken in the pause shows the same picture.
    EXPECT_EQ(zebtest::readPng(d.dir + "/zeb0002.png").pixels, shot.pixels);
    EXPECT_EQ(zebtest::readPng(d.dir + "/zeb0002-4x3.png").width, 1280);
    std::error_code ec;
    std::filesystem::remove_all(menu.dir, ec);
}

// An F12 that cannot save says why, in the title and on standard error:
// here the player's folder (--data-dir) cannot be made, a file being in the
// way.
TEST_F(SdlWindowKeys, F12ThatCannotSaveSaysWhy) {
    const Driven d = drive(
        {"--data-dir", "blocker/shots"},
        {"window", "focus", settle, "key:F12", "await-title:could not", "key:Escape", "exit:60"},
        "", "", "touch blocker &&");
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    const std::string said = " - could not save blocker/shots/zeb0001.png: Not a directory";
    const std::string title = d.after("title", 0);
    EXPECT_EQ(title.substr(title.size() - std::min(title.size(), said.size())), said) << title;
    EXPECT_NE(d.errors.find("zeb: cannot save blocker/shots/zeb0001.png: Not a directory\n"),
              std::string::npos)
        << d.errors;
}

// A pause, by the key or by the focus going away, says so in the title
// until play resumes; a click into the window resumes it as a key does,
// and the game sees neither the click nor anything of the pause. C in the
// menu takes the missing joystick's word out of the title.
TEST_F(SdlWindowKeys, APauseSaysSoInTheTitleAndAClickEndsIt) {
    const Driven d = drive({"--control", "joystick"}, {"window",
                                                       "focus",
                                                       settle,
                                                       "await-title:=" + noStick,
                                                       "key:x",
                                                       "key:c",
                                                       "await-title:=Zeb",
                                                       "key:Pause",
                                                       "await-title:paused",
                                                       "click",
                                                       "await-title:=Zeb",
                                                       "key:y",
                                                       "unfocus",
                                                       "await-title:paused",
                                                       "focus",
                                                       settle,
                                                       "click",
                                                       "await-title:=Zeb",
                                                       "key:z",
                                                       "key:Escape",
                                                       "exit:60"});
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    const char* titles[] = {"", "Zeb", "Zeb - paused", "Zeb", "Zeb - paused", "Zeb"};
    titles[0] = noStick.c_str();
    for (int n = 0; n < 6; ++n) EXPECT_EQ(d.after("title", n), titles[n]) << n;
    EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"x", "c", "y", "z", "Esc"}))
        << d.recording;
}

// The player's settings file binds other keys to the PC keys: the game
// reads (and the recording holds) the PC key alone, never the character
// the bound key would type. A setting the command line also gives yields
// to it; a line that cannot be read is named on standard error, and the
// game plays all the same.
TEST_F(SdlWindowKeys, SettingsBindKeysAndShapeTheWindow) {
    const std::string settings =
        "# mine\n"
        "key W = Up\n"
        "Key  keypad 8 = Space\n"
        "no setting here\n"
        "scale = 2\n"
        "aspect = square\n"
        "key Nope = Up\n"
        "key D = Nope\n"
        "volume = 101\n"
        "speed = 50\n";
    const Driven d = drive({},
                           {"window", "focus", settle, "key:x", "key:w", "key:KP_8", "key:q",
                            "photo:menu.xwd", "key:Escape", "exit:60"},
                           "", "", "", settings);
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"x", "Up", "Space", "q", "Esc"}))
        << d.recording;
    Image photo;
    std::string why;
    ASSERT_TRUE(readXwd(readFile(d.dir + "/menu.xwd"), photo, why)) << why;
    EXPECT_EQ(photo.width, 320) << "--scale 1 on the command line wins over scale = 2";
    EXPECT_EQ(photo.height, 200) << "aspect = square from the file";
    const std::string conf = d.dir + "/config/zeb/zeb.conf";
    for (const std::string& line :
         {conf + ":4: not a setting (NAME = VALUE)", conf + ":7: no key is called 'Nope'",
          conf + ":8: 'Nope' is not a PC key (Up, Space, Enter, A, ...)",
          conf + ":9: bad value '101' for volume (a whole number from 0 to 100)",
          conf + ":10: unknown setting 'speed'"})
        EXPECT_NE(d.errors.find("zeb: " + line + "\n"), std::string::npos) << line << "\n"
                                                                           << d.errors;
    EXPECT_EQ(zebtest::lineCount(d.errors), 5) << d.errors;
    EXPECT_EQ(readFile(conf), settings) << "nothing was changed, so nothing was written";
}

// F11 remembers fullscreen in the settings file, keeping every other line;
// the next start takes it from there.
TEST_F(SdlWindowKeys, FullscreenIsRememberedForTheNextStart) {
    const Driven first = drive(
        {}, {"window", "focus", settle, "key:F11", "photo:full.xwd:1024", "key:Escape", "exit:60"},
        "", "jwm", "", "# mine\nvolume = 50\n");
    ASSERT_EQ(first.after("exit").substr(0, 2), "0 ") << first.errors;
    const std::string remembered = readFile(first.dir + "/config/zeb/zeb.conf");
    EXPECT_EQ(remembered, "# mine\nvolume = 50\nfullscreen = yes\n");

    const Driven second = drive({},
                                {"window", "focus", settle, "photo:full.xwd:1024", "key:F11",
                                 "photo:back.xwd:320", "key:Escape", "exit:60"},
                                "", "jwm", "", remembered);
    ASSERT_EQ(second.after("exit").substr(0, 2), "0 ") << second.errors;
    Image photo;
    std::string why;
    ASSERT_TRUE(readXwd(readFile(second.dir + "/full.xwd"), photo, why)) << why;
    EXPECT_EQ(photo.width, 1024) << "started in fullscreen";
    EXPECT_EQ(readFile(second.dir + "/config/zeb/zeb.conf"),
              "# mine\nvolume = 50\nfullscreen = no\n");
    EXPECT_EQ(second.errors, "");
}

// With no joystick or gamepad plugged in (as on the virtual display), the
// game starts under keyboard control: P, 1 and Right walk Zeb right, where
// the joystick control would see the stick pushed left. The title has no
// word of a missing joystick, and the recording names the control.
TEST_F(SdlWindowKeys, WithNoJoystickTheGameStartsUnderTheKeyboard) {
    const Driven d =
        drive({"--stop-at", "8000", "--dump-state", "state.txt"},
              {"window", "focus", settle, "title", "key:p", "key:1", "key:Right", "exit:60"});
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(d.after("title"), "Zeb");
    EXPECT_EQ(d.recording.rfind("frame-ms 35\ncontrol keyboard\n", 0), 0u) << d.recording;
    std::map<std::string, std::string> state;
    std::istringstream lines(readFile(d.dir + "/state.txt"));
    for (std::string name, value; lines >> name && std::getline(lines >> std::ws, value);)
        state[name] = value;
    EXPECT_EQ(state["screen"], "room");
    EXPECT_EQ(state["controlMode"], "1");
    EXPECT_EQ(state["heroDx"], "1");
    EXPECT_GT(std::atof(state["heroX"].c_str()), 45) << "he walked right from x 45";
}

// C in the menu is remembered in the settings file, every other line kept,
// and the next start takes it; --control wins over it for one start. A
// replay's keys are not the player's choice: a replay starts under its own
// control and remembers nothing.
TEST_F(SdlWindowKeys, TheControlChosenWithCIsRememberedForTheNextStart) {
    const std::string conf = "/config/zeb/zeb.conf";
    // No joystick: the keyboard, then C to the joystick, which the title tells.
    const Driven first = drive({},
                               {"window", "focus", settle, "await-title:=Zeb", "key:c",
                                "await-title:=" + noStick, "key:Escape", "exit:60"},
                               "", "", "", "# mine\nvolume = 50\n");
    ASSERT_EQ(first.after("exit").substr(0, 2), "0 ") << first.errors;
    EXPECT_EQ(first.recording.rfind("frame-ms 35\ncontrol keyboard\n", 0), 0u) << first.recording;
    const std::string remembered = readFile(first.dir + conf);
    EXPECT_EQ(remembered, "# mine\nvolume = 50\ncontrol = joystick\n");

    const Driven second = drive({},
                                {"window", "focus", settle, "await-title:=" + noStick, "key:c",
                                 "await-title:=Zeb", "key:Escape", "exit:60"},
                                "", "", "", remembered);
    ASSERT_EQ(second.after("exit").substr(0, 2), "0 ") << second.errors;
    EXPECT_EQ(second.recording.rfind("frame-ms 35\ncontrol joystick\n", 0), 0u) << second.recording;
    EXPECT_EQ(readFile(second.dir + conf), "# mine\nvolume = 50\ncontrol = keyboard\n");
    EXPECT_EQ(second.errors, "");

    const Driven given =
        drive({"--control", "joystick"},
              {"window", "focus", settle, "await-title:=" + noStick, "key:Escape", "exit:60"}, "",
              "", "", "control = keyboard\n");
    ASSERT_EQ(given.after("exit").substr(0, 2), "0 ") << given.errors;
    EXPECT_EQ(given.recording.rfind("frame-ms 35\ncontrol joystick\n", 0), 0u) << given.recording;
    EXPECT_EQ(readFile(given.dir + conf), "control = keyboard\n");

    // The replay switches to the keyboard and back to the joystick.
    const Driven replay = drive({"--stop-at", "3000"}, {"window", "exit:60"}, "0 key c\n0 key c\n",
                                "", "", "control = keyboard\n");
    ASSERT_EQ(replay.after("exit").substr(0, 2), "0 ") << replay.errors;
    EXPECT_EQ(replay.recording, "frame-ms 35\ncontrol joystick\n0 key c\n0 key c\n3000 stop\n");
    EXPECT_EQ(readFile(replay.dir + conf), "control = keyboard\n");
}

// The window carries the hero as its icon, the installed 64x64 icon pixel
// for pixel, so a window manager without the icon theme shows it too.
TEST_F(SdlWindowKeys, TheWindowCarriesTheHeroAsItsIcon) {
    const Driven d =
        drive({}, {"window", "icon:icon.txt", "focus", settle, "key:x", "key:Escape", "exit:60"});
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    std::istringstream numbers(readFile(d.dir + "/icon.txt"));
    std::vector<std::uint32_t> icon;
    for (unsigned long v; numbers >> v;) icon.push_back(static_cast<std::uint32_t>(v));
    const zebtest::Picture installed =
        zebtest::readPng(std::string(ZEB_BUILD_DIR) + "/icons/64x64/zeb.png");
    ASSERT_TRUE(installed.alpha);
    ASSERT_EQ(icon.size(), 2u + 64 * 64) << d.after("icon");
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (icon[2 + y * 64 + x] != installed.at(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the window's icon not as the installed icon";
    EXPECT_GT(std::count_if(icon.begin() + 2, icon.end(), [](std::uint32_t p) { return p >> 24; }),
              300)
        << "the hero is drawn";
}

struct FocusCase {
    const char* name;
    std::vector<std::string> args;
    bool pauses;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class SdlFocus : public SdlWindowKeys, public ::testing::WithParamInterface<FocusCase> {};

// The player types a, switches to another window for two seconds, comes
// back and types x, then y: at least 2.8 s pass between a and y. By default
// the clock stood still meanwhile and x only ended the pause; with
// --no-focus-pause the game played on and read all three.
TEST_P(SdlFocus, LosingTheFocus) {
    const FocusCase& c = GetParam();
    const Driven d =
        drive(c.args, {"window", "focus", settle, "key:a", "unfocus", "sleep:2", "focus", settle,
                       "key:x", "sleep:0.3", "key:y", "key:Escape", "exit:60"});
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    const double aMs = keyTime(d.recording, "a");
    const double yMs = keyTime(d.recording, "y");
    ASSERT_GE(aMs, 0) << d.recording;
    ASSERT_GE(yMs, 0) << d.recording;
    if (c.pauses) {
        EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"a", "y", "Esc"}))
            << d.recording;
        // The 2.5 s away from the window did not count. (One limit for both
        // cases, half-way, leaves room for a program kept waiting for the
        // processor on a busy machine.)
        EXPECT_LT(yMs - aMs, 1500) << d.recording;
    } else {
        EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"a", "x", "y", "Esc"}))
            << d.recording;
        EXPECT_GT(yMs - aMs, 1500) << d.recording;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, SdlFocus,
    ::testing::Values(FocusCase{"pausesByDefault", {}, true},
                      FocusCase{"playsOnWithNoFocusPause", {"--no-focus-pause"}, false}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// A replay in a window is watched, not played: it goes on to its end when
// the watcher looks away, where a pause would wait for a key forever.
TEST_F(SdlWindowKeys, ReplayPlaysOnWhenTheFocusGoes) {
    const Driven d = drive({"--stop-at", "3000"}, {"window", "focus", settle, "unfocus", "exit:60"},
                           "0 key x\n");
    EXPECT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(keysRead(d.recording), std::vector<std::string>{"x"}) << d.recording;
}

// A photograph the driver took, read back; false when there is none.
bool readPhoto(const Driven& d, const char* photo, Image& img) {
    std::string why;
    return readXwd(readFile(d.dir + "/" + photo), img, why);
}

// Under a window manager, the player takes the window to fullscreen with
// F11 and back, then makes it larger, while a replay plays on: each change
// of size gives the presenter a new canvas, drawn whole. Through the vsync
// renderer the window must show, at every size, exactly what the window
// surface (the default) shows.
TEST_F(SdlWindowKeys, FullscreenAndResizedWindowShowTheSamePixelsThroughBothPresenters) {
    const std::vector<std::string> steps = {"window",
                                            "focus",
                                            settle,
                                            "key:F11",
                                            "photo:full.xwd:1024",
                                            "key:F11",
                                            "photo:back.xwd:320",
                                            "resize:1000x700",
                                            "photo:big.xwd:1000",
                                            "exit:60"};
    // A replay ends at its stop time: long enough for every step on a busy machine.
    // No leak check for the renderer's run: Mesa's software OpenGL leaves a
    // few bytes behind at exit (see sdl_host_test.cpp).
    const Driven renderer =
        drive({"--stop-at", "15000", "--vsync", "on"}, steps, "0 key x\n", "jwm",
              "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"");
    const Driven surface = drive({"--stop-at", "15000"}, steps, "0 key x\n", "jwm");
    ASSERT_EQ(renderer.after("exit").substr(0, 2), "0 ") << renderer.errors;
    ASSERT_EQ(surface.after("exit").substr(0, 2), "0 ") << surface.errors;
    const std::pair<const char*, int> photos[] = {
        {"full.xwd", 1024}, {"back.xwd", 320}, {"big.xwd", 1000}};
    for (const auto& [photo, width] : photos) {
        Image a;
        Image b;
        ASSERT_TRUE(readPhoto(renderer, photo, a)) << photo << " through the vsync renderer";
        ASSERT_TRUE(readPhoto(surface, photo, b)) << photo << " through the window surface";
        EXPECT_EQ(a.width, b.width) << photo;
        EXPECT_EQ(a.height, b.height) << photo;
        EXPECT_EQ(a.width, width) << photo;
        EXPECT_TRUE(a.rgb == b.rgb) << photo << ": the presenters differ";
        EXPECT_NE(std::count(a.rgb.begin(), a.rgb.end(), 0u), static_cast<long>(a.rgb.size()))
            << photo << " is all black";
    }
}

// Under a window manager, F11 takes the window to fullscreen and Alt+Enter
// back, and neither reaches the game as a key: of all typed, it read only x.
// The mouse pointer is hidden over the picture in fullscreen only.
TEST_F(SdlWindowKeys, F11AndAltEnterToggleFullscreenAndNeverReachTheGame) {
    const Driven d = drive(
        {"--no-focus-pause"},
        {"window", "focus", settle, "pointer", "key:F11", "photo:full.xwd:1024", "pointer",
         "key:Alt_L+Return", "photo:back.xwd:320", "pointer", "key:x", "key:Escape", "exit:60"},
        "", "jwm");
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    Image photo;
    EXPECT_TRUE(readPhoto(d, "full.xwd", photo));
    EXPECT_EQ(photo.width, 1024) << "fullscreen on the 1024x768 screen";
    EXPECT_TRUE(readPhoto(d, "back.xwd", photo));
    EXPECT_EQ(photo.width, 320) << "back to the window of --scale 1";
    EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"x", "Esc"})) << d.recording;
    if (d.after("pointer") != "unknown") {
        EXPECT_EQ(d.after("pointer", 0), "shown") << "in the window";
        EXPECT_EQ(d.after("pointer", 1), "hidden") << "in fullscreen";
        EXPECT_EQ(d.after("pointer", 2), "shown") << "in the window again";
    }
}

// The host's boxes over the picture: blue paper framed in white, as the
// PC's text screens drew them; neither colour is in the game's pictures
// these tests show (the first palette, and the grey text page).
constexpr std::uint32_t noticePaper = 0x0000AA;
constexpr std::uint32_t noticeInk = 0xFFFFFF;

// The boxes a photograph shows, counted down the middle column, where
// every box lies: a white frame with blue below it and the picture above.
int boxesShown(const Image& photo) {
    const int x = photo.width / 2;
    int boxes = 0;
    for (int y = 0; y + 1 < photo.height; ++y) {
        const bool above =
            y > 0 && (photo.at(x, y - 1) == noticeInk || photo.at(x, y - 1) == noticePaper);
        if (photo.at(x, y) == noticeInk && photo.at(x, y + 1) == noticePaper && !above) ++boxes;
    }
    return boxes;
}

int pixelsOf(const Image& photo, std::uint32_t colour) {
    return static_cast<int>(std::count(photo.rgb.begin(), photo.rgb.end(), colour));
}

struct NoticeCase {
    const char* name;
    std::string windowManager;
    std::vector<std::string> toFullscreen;  // the steps that go to fullscreen first
    int width;
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class SdlNotices : public SdlWindowKeys, public ::testing::WithParamInterface<NoticeCase> {};

// A pause says so in a box over the picture, in a window and in
// fullscreen, and the box goes without a trace: the picture after it is
// the picture before it, pixel for pixel. F1 turns the pause into the
// host's menu, whose Leave ends the program as Esc in the main menu does.
// The screen dump and the --screenshot written at that end are exactly
// those of the same run headless: nothing of the host's is in them. (A
// replay, so that the title stands still on the same picture each time.)
TEST_P(SdlNotices, ShowOverThePictureAndNeverInIt) {
    const NoticeCase& c = GetParam();
    std::vector<std::string> steps = {"window", "focus", settle};
    steps.insert(steps.end(), c.toFullscreen.begin(), c.toFullscreen.end());
    // Each photograph once the window has the width of the case.
    const auto photo = [&](const char* name) {
        std::string step = "photo:";
        step += name;
        step += ':';
        step += std::to_string(c.width);
        return step;
    };
    for (const std::string& s :
         {photo("plain.xwd"), std::string("key:Pause"), std::string("await-title:paused"),
          photo("paused.xwd"), std::string("click"), std::string("await-title:!paused"),
          photo("resumed.xwd"), std::string("key:F1"), photo("menu.xwd"), std::string("key:Up"),
          std::string("key:Return"), std::string("exit:60")})
        steps.push_back(s);
    const Driven d = drive({"--stop-at", "100000", "--dump-screen", "screen.pgm", "--screenshot",
                            "shot.png", "--dump-state", "state.txt"},
                           steps, "0 key x\n", c.windowManager);
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(d.after("title"), "Zeb - paused");
    Image plain, paused, resumed, menu;
    ASSERT_TRUE(readPhoto(d, "plain.xwd", plain));
    ASSERT_TRUE(readPhoto(d, "paused.xwd", paused));
    ASSERT_TRUE(readPhoto(d, "resumed.xwd", resumed));
    ASSERT_TRUE(readPhoto(d, "menu.xwd", menu));
    EXPECT_EQ(plain.width, c.width);
    EXPECT_EQ(boxesShown(plain), 0) << "a replay is watched: no hints";
    EXPECT_EQ(boxesShown(paused), 1);
    EXPECT_GT(pixelsOf(paused, noticeInk), 200) << "the words";
    EXPECT_TRUE(resumed.rgb == plain.rgb) << "the picture as it was before the pause";
    EXPECT_EQ(boxesShown(menu), 1);
    EXPECT_GT(pixelsOf(menu, noticePaper), 4 * pixelsOf(paused, noticePaper))
        << "the menu is larger than a notice";

    // The same recording headless: the same screen, state aside from the
    // clock, and picture.
    const zebtest::ZebRun headless = zebtest::runZeb(d.recording, {"--screenshot", "shot.png"});
    ASSERT_EQ(headless.status, 0) << headless.errors;
    EXPECT_EQ(readFile(d.dir + "/screen.pgm"), readFile(headless.dir + "/screen.pgm"));
    EXPECT_EQ(readFile(d.dir + "/shot.png"), readFile(headless.dir + "/shot.png"));
    const zebtest::Picture shot = zebtest::readPng(d.dir + "/shot-4x3.png");
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), noticePaper), 0);
    std::error_code ec;
    std::filesystem::remove_all(headless.dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Window, SdlNotices,
                         ::testing::Values(NoticeCase{"inAWindow", "", {}, 320},
                                           NoticeCase{"inFullscreen", "jwm", {"key:F11"}, 1024}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                             return std::string(info.param.name);
                         });

// The host's menu holds the clock as a pause does, opens with Esc where
// the game has no use for it (here the level prompt) and with F1 anywhere,
// and none of its keys reaches the game or the recording; the volume set
// there is remembered for the next start; Leave ends the program with
// status 0.
TEST_F(SdlWindowKeys, TheHostsMenuHoldsTheClockAndLeaves) {
    // Esc is the host's once the level prompt is up (the photograph waits
    // for it); typed before, it would be the game's, which drops it there.
    // The room moves on and cannot be awaited: F1 waits for the game to
    // have read the 3, which the menu's Leave would otherwise never let it.
    const Driven d = drive(
        {}, {"window",     "focus",          settle,    "key:x",    "key:p",    "photo:prompt.xwd",
             "key:Escape", "photo:menu.xwd", "sleep:2", "key:Down", "key:Down", "key:Down",
             "key:Left",   "key:Escape",     "key:3",   settle,     "key:F1",   "key:Up",
             "key:Return", "exit:60"});
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"x", "p", "3"})) << d.recording;
    EXPECT_LT(keyTime(d.recording, "3") - keyTime(d.recording, "p"), 1500)
        << "the 2 s in the menu did not count\n"
        << d.recording;
    EXPECT_NE(d.recording.find(" stop\n"), std::string::npos) << d.recording;
    const std::string settings = readFile(d.dir + "/config/zeb/zeb.conf");
    EXPECT_NE(settings.find("\nvolume = 90\n"), std::string::npos) << settings;
    Image menu;
    ASSERT_TRUE(readPhoto(d, "menu.xwd", menu));
    EXPECT_GT(pixelsOf(menu, noticePaper), 10000) << "the menu over the level prompt";
}

struct StartCase {
    const char* name;
    std::vector<std::string> args;
    std::string settings;
    int width;
    int boxes;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SdlStartNotices : public SdlWindowKeys, public ::testing::WithParamInterface<StartCase> {};

// What the start-up could not do as the player asked is told over the
// picture as well as on standard error: a scale too big for the desktop
// (brought down to the largest that fits: 3 on the 1024x768 screen), a line
// of zeb.conf skipped. The instructions page shows its own hint besides.
TEST_P(SdlStartNotices, TellWhatCouldNotBeDone) {
    const StartCase& c = GetParam();
    const Driven d =
        drive(c.args, {"window", "focus", settle, "photo:start.xwd", "key:Escape", "exit:60"}, "",
              "", "", c.settings);
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    Image start;
    ASSERT_TRUE(readPhoto(d, "start.xwd", start));
    EXPECT_EQ(start.width, c.width);
    EXPECT_EQ(boxesShown(start), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Window, SdlStartNotices,
    ::testing::Values(
        StartCase{"nothingToTell", {}, "", 320, 1},
        StartCase{"scaleTooBig", {"--scale", "16"}, "", 960, 2},
        StartCase{"settingSkipped", {}, "nonsense here\n", 320, 2},
        // Three lines skipped: two named, one counted.
        StartCase{
            "all", {"--scale", "16"}, "nonsense\nscale = 2\nspeed = 1\nkey Nope = Up\n", 960, 5}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
