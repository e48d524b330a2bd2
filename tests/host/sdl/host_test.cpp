// The window end to end: the real program runs in a window on a virtual X
// server, the window is photographed while the run is held on a picture that
// does not change, and the photograph must show exactly the colours of the
// screen dump written at the stop, blown up to the window.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/picture.h"
#include "machine/surface.h"
#include "support/run_zeb.h"
#include "support/virtual_display.h"
#include "support/xwd.h"

namespace {

using zebtest::Image;
using zebtest::readFile;
using zebtest::readXwd;
using zebtest::writeFile;

using zebtest::runZeb;
using zebtest::ZebRun;

// The picture is the same between these two clock times (checked headless
// first); the window is photographed in between, and the run stops at the later.
constexpr int steadyFrom = 1000;
constexpr int stopAt = 4000;

// What the window must show: the surface at its own resolution (320x200
// pixels, or the 640x400 text page), in display colours.
struct Expected {
    Image picture;
    // The blinking cursor's cell may be lit or not in the photograph.
    int skipX0 = 0, skipY0 = 0, skipX1 = -1, skipY1 = -1;
};

Expected expectedPicture(const ZebRun& r) {
    zeb::Surface s;
    if (r.pixels.size() == 64000) {
        s.mode = zeb::ScreenMode::graphicsMode;
        s.background = static_cast<int>(r.number("background"));
        s.palette = static_cast<int>(r.number("palette"));
        s.bright = r.number("bright") != 0;
        std::copy(r.pixels.begin(), r.pixels.end(), s.pixels.begin());
    } else {
        for (int row = 0; row < 25 && row < static_cast<int>(r.textRows.size()); ++row) {
            const std::string& line = r.textRows[static_cast<std::size_t>(row)];
            for (int col = 0; col < 80 && col < static_cast<int>(line.size()); ++col)
                s.text[static_cast<std::size_t>(row * 80 + col)] =
                    static_cast<std::uint8_t>(line[col]);
        }
        s.cursorRow = static_cast<int>(r.number("cursorRow"));
        s.cursorColumn = static_cast<int>(r.number("cursorColumn"));
    }
    auto picture = std::make_unique<zeb::Picture>();
    zeb::renderPicture(s, false, *picture);
    Expected e;
    e.picture.width = picture->width;
    e.picture.height = picture->height;
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) e.picture.rgb.push_back(picture->at(x, y));
    }
    if (s.mode == zeb::ScreenMode::textMode80) {
        e.skipX0 = (s.cursorColumn - 1) * zeb::textCellWidth;
        e.skipX1 = e.skipX0 + zeb::textCellWidth - 1;
        e.skipY0 = (s.cursorRow - 1) * zeb::textCellHeight;
        e.skipY1 = e.skipY0 + zeb::textCellHeight - 1;
    }
    return e;
}

std::string field(const ZebRun& r, const std::string& name) {
    const auto it = r.state.find(name);
    return it == r.state.end() ? std::string() : it->second;
}

bool samePicture(const ZebRun& a, const ZebRun& b) {
    return a.pixels == b.pixels && a.textRows == b.textRows &&
           field(a, "background") == field(b, "background") &&
           field(a, "palette") == field(b, "palette") && field(a, "bright") == field(b, "bright");
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (ca - cb > tolerance || cb - ca > tolerance) return false;
    }
    return true;
}

std::string hex(std::uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c));
    return buf;
}

struct WindowRun {
    int status = -1;
    bool captured = false;
    Image capture;
    std::string screenDump;
    std::string errors;
};

// Runs zeb in a window on a fresh virtual X server and photographs the
// window every quarter second; the last photograph taken while the window
// was still there is kept. `environment`: assignments put before the command;
// `serverArgs`: more for the X server.
WindowRun runInWindow(const std::string& script, const std::vector<std::string>& args,
                      const std::string& environment = "", const std::string& serverArgs = "") {
    WindowRun w;
    const zebtest::VirtualDisplay display("1280x1024x24", serverArgs);
    if (!display.ready()) return w;
    const std::string dir = zebtest::makeTempDir();
    writeFile(dir + "/input.zs", script);
    std::string zeb = environment + " '" + zebtest::zebBinary() + "' --script input.zs --stop-at " +
                      std::to_string(stopAt) + " --dump-screen screen.win";
    for (const auto& a : args) zeb += " '" + a + "'";
    writeFile(dir + "/photograph.sh",
              "cd \"$1\" || exit 99\n" + zeb +
                  " >stdout.txt 2>stderr.txt &\n"
                  "pid=$!\n"
                  "n=0\n"
                  "while kill -0 $pid 2>/dev/null && [ $n -lt 200 ]; do\n"
                  "  sleep 0.25\n"
                  "  xwd -silent -name Zeb -out try.xwd 2>/dev/null && mv try.xwd last.xwd\n"
                  "  n=$((n+1))\n"
                  "done\n"
                  "wait $pid\n"
                  "echo $? >status.txt\n");
    const std::string cmd = display.environment() + " SDL_AUDIODRIVER=dummy sh '" + dir +
                            "/photograph.sh' '" + dir + "' >/dev/null 2>&1";
    std::system(cmd.c_str());
    const std::string status = readFile(dir + "/status.txt");
    w.status = status.empty() ? -1 : std::atoi(status.c_str());
    w.errors = readFile(dir + "/stderr.txt");
    w.screenDump = readFile(dir + "/screen.win");
    const std::string xwd = readFile(dir + "/last.xwd");
    std::string why;
    w.captured = !xwd.empty() && readXwd(xwd, w.capture, why);
    if (!xwd.empty() && !w.captured) ADD_FAILURE() << "unreadable window photograph: " << why;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return w;
}

struct WindowCase {
    const char* name;
    const char* script;
    bool squarePixels;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class SdlWindow : public ::testing::TestWithParam<WindowCase> {};

// The whole window against the picture: exact colours wherever the picture
// is a whole multiple of the surface; where the 4:3 stretch blends rows,
// only the centres of game pixels whose neighbours share their colour; black
// outside the picture.
TEST_P(SdlWindow, WindowShowsTheDumpedPictureInItsColours) {
    const WindowCase& c = GetParam();
    const ZebRun early = runZeb(c.script, {"--stop-at", std::to_string(steadyFrom)});
    const ZebRun late = runZeb(c.script, {"--stop-at", std::to_string(stopAt)});
    ASSERT_EQ(late.status, 0) << late.errors;
    ASSERT_TRUE(samePicture(early, late))
        << "the picture still changes between clock " << steadyFrom << " and " << stopAt
        << "; nothing steady to photograph";

    const WindowRun w =
        runInWindow(c.script, {"--scale", "2", "--aspect", c.squarePixels ? "square" : "4:3"});
    ASSERT_EQ(w.status, 0) << w.errors;
    // Which way the picture goes is only told when asked for.
    EXPECT_EQ(w.errors.find("presenter"), std::string::npos) << w.errors;
    // Headless or in a window, the same inputs give the same screen.
    EXPECT_EQ(w.screenDump, readFile(late.dir + "/screen.pgm"));
    ASSERT_TRUE(w.captured) << "the window was never photographed";
    ASSERT_EQ(w.capture.width, 640);
    ASSERT_EQ(w.capture.height, c.squarePixels ? 400 : 480);

    const Expected e = expectedPicture(late);
    const Image& src = e.picture;
    const Image& cap = w.capture;
    // The letterboxed rectangle of the picture.
    int destW = cap.width;
    int destH = cap.height;
    const int aspectW = c.squarePixels ? src.width : 4;
    const int aspectH = c.squarePixels ? src.height : 3;
    if (cap.width * aspectH > cap.height * aspectW) destW = cap.height * aspectW / aspectH;
    else destH = cap.width * aspectH / aspectW;
    const int destX = (cap.width - destW) / 2;
    const int destY = (cap.height - destH) / 2;
    const bool wholeMultiple = destW % src.width == 0 && destH % src.height == 0 &&
                               destW / src.width == destH / src.height;

    int checked = 0;
    int wrong = 0;
    std::string firstWrong;
    const auto check = [&](int cx, int cy, std::uint32_t want, int tolerance) {
        ++checked;
        const std::uint32_t got = cap.at(cx, cy);
        if (near(got, want, tolerance)) return;
        if (++wrong <= 5) {
            firstWrong += " (" + std::to_string(cx) + "," + std::to_string(cy) + ") " + hex(got) +
                          " not " + hex(want) + ";";
        }
    };
    for (int sy = 0; sy < src.height; ++sy) {
        for (int sx = 0; sx < src.width; ++sx) {
            if (sx >= e.skipX0 && sx <= e.skipX1 && sy >= e.skipY0 && sy <= e.skipY1) continue;
            const std::uint32_t want = src.at(sx, sy);
            if (wholeMultiple) {
                const int k = destW / src.width;
                for (int dy = 0; dy < k; ++dy) {
                    for (int dx = 0; dx < k; ++dx)
                        check(destX + sx * k + dx, destY + sy * k + dy, want, 0);
                }
                continue;
            }
            bool even = true;
            for (int ny = sy - 1; ny <= sy + 1 && even; ++ny) {
                for (int nx = sx - 1; nx <= sx + 1 && even; ++nx) {
                    if (nx >= 0 && ny >= 0 && nx < src.width && ny < src.height) {
                        even = src.at(nx, ny) == want;
                    }
                }
            }
            if (!even) continue;
            const int cx = destX + (2 * sx + 1) * destW / (2 * src.width);
            const int cy = destY + (2 * sy + 1) * destH / (2 * src.height);
            check(cx, cy, want, 3);
        }
    }
    for (int y = 0; y < cap.height; ++y) {
        for (int x = 0; x < cap.width; ++x) {
            if (x < destX || y < destY || x >= destX + destW || y >= destY + destH) {
                check(x, y, 0, 0);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << wrong << " of " << checked << " window pixels wrong:" << firstWrong;
    // Enough of the picture was compared for the match to mean something.
    EXPECT_GT(checked, src.width * src.height / 2);
}

INSTANTIATE_TEST_SUITE_P(HeldPictures, SdlWindow,
                         ::testing::Values(
                             // The start-up's first page, held for reading.
                             WindowCase{"startUpSquarePixels", "", true},
                             // One key passes the start-up pages; the menu then waits for more.
                             WindowCase{"afterOneKeySquarePixels", "0 key x\n", true},
                             WindowCase{"afterOneKeyStretchedTo4by3", "0 key x\n", false}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

class SdlVsyncWindow : public ::testing::TestWithParam<const char*> {};

// Both presenters show the very same pixels: the same held picture is
// photographed through the window surface (the default) and through the
// vsync renderer (OpenGL done in software on the virtual X server), and
// every window pixel, letterbox included, must match.
TEST_P(SdlVsyncWindow, BothPresentersShowTheSamePixels) {
    const std::string script = "0 key x\n";
    const ZebRun early = runZeb(script, {"--stop-at", std::to_string(steadyFrom)});
    const ZebRun late = runZeb(script, {"--stop-at", std::to_string(stopAt)});
    ASSERT_EQ(late.status, 0) << late.errors;
    ASSERT_EQ(late.pixels.size(), 64000u) << "a graphics picture, with no blinking cursor";
    ASSERT_TRUE(samePicture(early, late)) << "the picture still changes; nothing steady";

    const std::vector<std::string> args = {"--scale", "2", "--aspect", GetParam()};
    std::vector<std::string> withVsync = args;
    withVsync.insert(withVsync.end(), {"--vsync", "on"});
    const WindowRun surface = runInWindow(script, args, "ZEB_DEBUG_PRESENTER=1");
    // Mesa's software OpenGL leaves a few bytes behind when SDL unloads it at
    // exit, in a library that is gone by the time the sanitizer builds look
    // for leaks, so they cannot be left out by its name: leak checking is off
    // for this one run (any plain SDL program presenting through it shows them).
    const WindowRun renderer = runInWindow(
        script, withVsync,
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ZEB_DEBUG_PRESENTER=1");
    ASSERT_EQ(surface.status, 0) << surface.errors;
    ASSERT_EQ(renderer.status, 0) << renderer.errors;
    EXPECT_NE(surface.errors.find("zeb: presenter: window surface"), std::string::npos)
        << surface.errors;
    EXPECT_NE(renderer.errors.find("zeb: presenter: vsync renderer"), std::string::npos)
        << renderer.errors;

    EXPECT_EQ(renderer.screenDump, surface.screenDump);
    ASSERT_TRUE(surface.captured && renderer.captured) << "a window was never photographed";
    ASSERT_EQ(renderer.capture.width, surface.capture.width);
    ASSERT_EQ(renderer.capture.height, surface.capture.height);
    const Image& a = surface.capture;
    const Image& b = renderer.capture;
    int wrong = 0;
    std::string firstWrong;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            if (++wrong <= 5) {
                firstWrong += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                              hex(b.at(x, y)) + " not " + hex(a.at(x, y)) + ";";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << wrong << " window pixels differ through the renderer:" << firstWrong;
    // The photograph is of the picture, not of an empty window.
    int lit = 0;
    for (std::uint32_t c : surface.capture.rgb) lit += c != 0 ? 1 : 0;
    EXPECT_GT(lit, surface.capture.width * surface.capture.height / 50);
}

INSTANTIATE_TEST_SUITE_P(BothAspects, SdlVsyncWindow, ::testing::Values("4:3", "square"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 's' ? "squarePixels"
                                                                     : "stretchedTo4by3");
                         });

// The waiting menu sleeps: between the game's polls for a key the program
// blocks until the next thing it must do, about fifty times a second. A host
// that slept a few milliseconds at a time, or let SDL poll for events, wakes
// hundreds of times. Counted on the program's own thread (SDL's helpers
// have theirs), as the times it gave the processor up.
TEST(SdlWaits, TheWaitingMenuWakesAtMostSixtyTimesASecond) {
    const zebtest::VirtualDisplay display("1024x768x24");
    ASSERT_TRUE(display.ready()) << display.why;
    const std::string dir = zebtest::makeTempDir();
    writeFile(dir + "/input.zs", "0 key x\n");
    writeFile(
        dir + "/count.sh",
        "cd \"$1\" || exit 99\n'" + zebtest::zebBinary() +
            "' --scale 1 --script input.zs --stop-at 7000 >stdout.txt 2>stderr.txt &\n"
            "pid=$!\n"
            "switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/$pid/status; }\n"
            "sleep 2\n"
            "a=$(switches)\n"
            "sleep 3\n"
            "b=$(switches)\n"
            "wait $pid\n"
            "echo $? >status.txt\n"
            "echo \"$a $b\" >switches.txt\n");
    const std::string cmd = display.environment() + " SDL_AUDIODRIVER=dummy sh '" + dir +
                            "/count.sh' '" + dir + "' >/dev/null 2>&1";
    std::system(cmd.c_str());
    EXPECT_EQ(readFile(dir + "/status.txt"), "0\n") << readFile(dir + "/stderr.txt");
    long before = -1;
    long after = -1;
    std::istringstream(readFile(dir + "/switches.txt")) >> before >> after;
    ASSERT_GE(before, 0) << "the program was gone before it was counted";
    ASSERT_GE(after, before);
    EXPECT_LE((after - before) / 3.0, 60.0) << after - before << " wake-ups in 3 s";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
