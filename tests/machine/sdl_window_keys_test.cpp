// The keys and window events the host keeps for itself, end to end: the
// real program runs in a window on a virtual X server, and a small driver
// (Python over Xlib and the XTEST extension) gives and takes the window's
// keyboard focus, types keys as a player would and reads the window's
// title. What reached the game is read back from --record.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "machine/surface.h"
#include "support/run_zeb.h"
#include "support/xwd.h"

namespace {

using zebtest::readFile;
using zebtest::haveTool;
using zebtest::Image;
using zebtest::readXwd;

// Launches the command in argv[1], then runs the steps of argv[2:] in turn:
// window (wait for it), focus, unfocus, key:KEYSYM[+KEYSYM...] (held in
// order, let go in reverse), sleep:SECONDS,
// title, resize:WxH (in the corner), pointer (drawn over the window or not),
// photo:FILE (xwd of the window), mark:NAME, exit:SECONDS. Prints one line per observation, times in
// seconds since the launch. Exits 77 when it cannot drive the display.
// ZEB_DRIVER_WM in the environment: a window manager started first.
const char* const driverScript = R"PY(
import ctypes, ctypes.util, os, subprocess, sys, time
try:
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
except OSError:
    sys.exit(77)
W = ctypes.c_ulong
P = ctypes.c_void_p
x11.XOpenDisplay.restype = P
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = W
x11.XDefaultRootWindow.argtypes = [P]
x11.XQueryTree.argtypes = [P, W, ctypes.POINTER(W), ctypes.POINTER(W),
                           ctypes.POINTER(ctypes.POINTER(W)), ctypes.POINTER(ctypes.c_uint)]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [P, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [P, W, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                   ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(P)]
x11.XFree.argtypes = [P]
x11.XSetInputFocus.argtypes = [P, W, ctypes.c_int, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [P, ctypes.c_ulong]
x11.XSync.argtypes = [P, ctypes.c_int]
x11.XMoveResizeWindow.argtypes = [P, W, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
xtst.XTestFakeKeyEvent.argtypes = [P, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestQueryExtension.argtypes = [P] + [ctypes.POINTER(ctypes.c_int)] * 4
class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
try:
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [P]
except OSError:
    xfixes = None
x11.XWarpPointer.argtypes = [P, W, W, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                             ctypes.c_int, ctypes.c_int]
HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, P, P)
ignore = HANDLER(lambda d, e: 0)  # a window gone away is not an error here
x11.XSetErrorHandler(ignore)
dpy = x11.XOpenDisplay(None)
if not dpy:
    sys.exit(77)
v = [ctypes.c_int() for _ in range(4)]
if not xtst.XTestQueryExtension(dpy, *[ctypes.byref(i) for i in v]):
    sys.exit(77)
root = x11.XDefaultRootWindow(dpy)
netName = x11.XInternAtom(dpy, b"_NET_WM_NAME", 0)

def title(w):
    t, f, n, a, d = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), P()
    if x11.XGetWindowProperty(dpy, w, netName, 0, 1024, 0, 0, ctypes.byref(t), ctypes.byref(f),
                              ctypes.byref(n), ctypes.byref(a), ctypes.byref(d)) != 0 or not d.value:
        return None
    text = ctypes.string_at(d.value, n.value).decode("utf-8", "replace")
    x11.XFree(d)
    return text

def find(w):
    t = title(w)
    if t is not None and t.startswith("Zeb"):
        return w
    r, p, kids, count = W(), W(), ctypes.POINTER(W)(), ctypes.c_uint()
    if not x11.XQueryTree(dpy, w, ctypes.byref(r), ctypes.byref(p), ctypes.byref(kids),
                          ctypes.byref(count)):
        return 0
    children = [kids[i] for i in range(count.value)]
    if count.value:
        x11.XFree(kids)
    for c in children:
        found = find(c)
        if found:
            return found
    return 0

def say(*words):
    print(" ".join(str(w) for w in words), flush=True)

wm = None
if os.environ.get("ZEB_DRIVER_WM"):
    wm = subprocess.Popen([os.environ["ZEB_DRIVER_WM"]], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(0.3)
start = time.monotonic()
since = lambda: "%.3f" % (time.monotonic() - start)
proc = subprocess.Popen(sys.argv[1], shell=True)
win = 0
for step in sys.argv[2:]:
    verb, _, arg = step.partition(":")
    if verb == "window":
        limit = time.monotonic() + 10
        while not win and time.monotonic() < limit and proc.poll() is None:
            win = find(root)
            time.sleep(0 if win else 0.05)
        say("window", "found" if win else "missing", since())
        if not win:
            break
    elif verb == "focus":
        x11.XSetInputFocus(dpy, win, 2, 0)
        x11.XSync(dpy, 0)
    elif verb == "unfocus":
        x11.XSetInputFocus(dpy, root, 2, 0)
        x11.XSync(dpy, 0)
    elif verb == "key":
        codes = [x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(k.encode()))
                 for k in arg.split("+")]
        for code in codes:
            xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        for code in reversed(codes):
            xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x11.XSync(dpy, 0)
    elif verb == "sleep":
        time.sleep(float(arg))
    elif verb == "title":
        say("title", title(win))
    elif verb == "resize":
        w, _, h = arg.partition("x")
        x11.XMoveResizeWindow(dpy, win, 0, 0, int(w), int(h))
        x11.XSync(dpy, 0)
    elif verb == "pointer":
        # Over the middle of the window: is the pointer drawn there?
        x11.XWarpPointer(dpy, 0, win, 0, 0, 0, 0, 100, 100)
        x11.XSync(dpy, 0)
        time.sleep(0.2)
        image = xfixes.XFixesGetCursorImage(dpy) if xfixes else None
        if not image:
            say("pointer", "unknown")
        else:
            c = image.contents
            drawn = any(c.pixels[i] >> 24 for i in range(c.width * c.height))
            say("pointer", "shown" if drawn else "hidden")
            x11.XFree(image)
    elif verb == "photo":
        say("photo", arg, subprocess.call(["xwd", "-silent", "-id", str(win), "-out", arg]))
    elif verb == "mark":
        say("mark", arg, since())
    elif verb == "exit":
        try:
            say("exit", proc.wait(timeout=float(arg)), since())
        except subprocess.TimeoutExpired:
            say("exit", "timeout", since())
if proc.poll() is None:
    proc.kill()
    proc.wait()
if wm:
    wm.kill()
    wm.wait()
)PY";

// SDL takes a focus change for real only after 200 ms.
constexpr const char* settle = "sleep:0.5";

struct Driven {
    bool driven = false;  // the display could be driven at all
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
    double markSeconds(const std::string& name) const { return std::atof(after("mark " + name).c_str()); }
};

// Runs zeb (with --record rec.zs and `args`) in a window on a fresh virtual
// X server and drives it through `steps`.
Driven drive(const std::vector<std::string>& args, const std::vector<std::string>& steps,
             const std::string& script = "", const std::string& windowManager = "") {
    Driven d;
    d.dir = zebtest::makeTempDir();
    std::ofstream(d.dir + "/driver.py", std::ios::binary) << driverScript;
    std::string zeb = "'";
    zeb += zebtest::zebBinary();
    zeb += "' --record rec.zs --scale 1";
    if (!script.empty()) {
        std::ofstream(d.dir + "/input.zs", std::ios::binary) << script;
        zeb += " --script input.zs";
    }
    for (const auto& a : args) zeb += " '" + a + "'";
    zeb += " 2>stderr.txt";
    std::string cmd = "cd '" + d.dir +
                      "' && SDL_AUDIODRIVER=dummy ZEB_DRIVER_WM='" + windowManager +
                      "' xvfb-run -a -s '-screen 0 1024x768x24' python3 driver.py \"" + zeb + "\"";
    for (const auto& s : steps) cmd += " '" + s + "'";
    cmd += " >driven.txt 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    d.driven = WIFEXITED(rc) && WEXITSTATUS(rc) != 77;
    std::istringstream lines(readFile(d.dir + "/driven.txt"));
    for (std::string l; std::getline(lines, l);) d.lines.push_back(l);
    if (d.after("window").rfind("found", 0) != 0) d.driven = false;
    d.recording = readFile(d.dir + "/rec.zs");
    d.errors = readFile(d.dir + "/stderr.txt");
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
    void SetUp() override {
        if (!haveTool("xvfb-run") || !haveTool("python3")) GTEST_SKIP() << "xvfb-run or python3 missing";
    }
};

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

bool readPng(const std::string& path, Png& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// F12 in play and in a pause: the picture is saved under the next free
// numbers, the title says so for about two seconds, and the game never sees
// the key (nor the key that ends the pause).
TEST_F(SdlWindowKeys, F12SavesThePictureAndSaysSoInTheTitle) {
    const Driven d = drive({"--stop-at", "6000", "--dump-screen", "screen.pgm", "--dump-state",
                            "state.txt"},
                           {"window", "focus", settle, "key:x", "sleep:1.5", "key:F12", "sleep:0.3",
                            "title", "key:Pause", "sleep:0.2", "key:F12", "sleep:0.3", "title",
                            "key:z", "sleep:2.5", "title", "exit:20"});
    if (!d.driven) GTEST_SKIP() << "the virtual X server could not be driven";
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    EXPECT_EQ(d.after("title", 0), "Zeb - saved zeb0001.png");
    EXPECT_EQ(d.after("title", 1), "Zeb - saved zeb0002.png");
    EXPECT_EQ(d.after("title", 2), "Zeb");
    EXPECT_EQ(keysRead(d.recording), std::vector<std::string>{"x"}) << d.recording;

    // The menu stands still from a second after the key on, so the first
    // picture is the one dumped at the end: at 1x in its displayed colours.
    const std::string dump = readFile(d.dir + "/screen.pgm");
    const std::string header = "P5\n320 200\n3\n";
    ASSERT_EQ(dump.size(), header.size() + 64000u);
    zeb::Surface colours;
    std::istringstream state(readFile(d.dir + "/state.txt"));
    for (std::string l; std::getline(state, l);) {
        if (l.rfind("background ", 0) == 0) colours.background = std::atoi(l.c_str() + 11);
        if (l.rfind("palette ", 0) == 0) colours.palette = std::atoi(l.c_str() + 8);
        if (l.rfind("bright ", 0) == 0) colours.bright = std::atoi(l.c_str() + 7) != 0;
    }
    Png shot;
    ASSERT_TRUE(readPng(d.dir + "/zeb0001.png", shot));
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int c = static_cast<unsigned char>(dump[header.size() + y * 320 + x]);
            if (shot.at(x, y) != zeb::displayedColour(colours, c)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of zeb0001.png not as the screen shows them";
    Png scaled;
    ASSERT_TRUE(readPng(d.dir + "/zeb0001-4x3.png", scaled));
    EXPECT_EQ(scaled.width, 1280);
    EXPECT_EQ(scaled.height, 960);
    // The one taken in the pause shows the same picture.
    Png paused;
    ASSERT_TRUE(readPng(d.dir + "/zeb0002.png", paused));
    EXPECT_EQ(paused.rgb, shot.rgb);
    EXPECT_TRUE(readPng(d.dir + "/zeb0002-4x3.png", scaled));
}

struct FocusCase {
    const char* name;
    std::vector<std::string> args;
    bool pauses;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class SdlFocus : public SdlWindowKeys, public ::testing::WithParamInterface<FocusCase> {};

// The player switches to another window for two seconds, comes back and
// types x, then y. By default the clock stood still meanwhile and x only
// ended the pause; with --no-focus-pause the game played on and read both.
TEST_P(SdlFocus, LosingTheFocus) {
    const FocusCase& c = GetParam();
    std::vector<std::string> args = {"--stop-at", "4500"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Driven d = drive(args, {"window", "focus", settle, "unfocus", "sleep:2", "focus", settle,
                                  "key:x", "sleep:0.3", "mark:y", "key:y", "exit:20"});
    if (!d.driven) GTEST_SKIP() << "the virtual X server could not be driven";
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    const double wallMs = d.markSeconds("y") * 1000;
    const double clockMs = keyTime(d.recording, "y");
    ASSERT_GE(clockMs, 0) << d.recording;
    if (c.pauses) {
        EXPECT_EQ(keysRead(d.recording), std::vector<std::string>{"y"}) << d.recording;
        // Paused for about 2.5 s of the 3.5 s before y.
        EXPECT_LT(clockMs, wallMs - 1500) << d.recording;
    } else {
        EXPECT_EQ(keysRead(d.recording), (std::vector<std::string>{"x", "y"})) << d.recording;
        EXPECT_GT(clockMs, wallMs - 1000) << d.recording;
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
    const Driven d = drive({"--stop-at", "3000"}, {"window", "focus", settle, "unfocus", "exit:20"},
                           "0 key x\n");
    if (!d.driven) GTEST_SKIP() << "the virtual X server could not be driven";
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
// of size gives the presenter a new canvas, drawn whole. Through X11 Present
// (the default) the window must show, at every size, exactly what the window
// surface shows.
TEST_F(SdlWindowKeys, FullscreenAndResizedWindowShowTheSamePixelsThroughEveryPresenter) {
    if (!haveTool("jwm")) GTEST_SKIP() << "no window manager (jwm) to go fullscreen under";
    const std::vector<std::string> steps = {
        "window",         "focus",   settle,           "key:F11", "sleep:1",
        "photo:full.xwd", "key:F11", "sleep:1",        "photo:back.xwd",
        "resize:1000x700", "sleep:1", "photo:big.xwd", "exit:20"};
    const Driven present = drive({"--stop-at", "8000"}, steps, "0 key x\n", "jwm");
    const Driven surface =
        drive({"--stop-at", "8000", "--vsync", "off"}, steps, "0 key x\n", "jwm");
    if (!present.driven || !surface.driven) GTEST_SKIP() << "the virtual X server could not be driven";
    ASSERT_EQ(present.after("exit").substr(0, 2), "0 ") << present.errors;
    ASSERT_EQ(surface.after("exit").substr(0, 2), "0 ") << surface.errors;
    const std::pair<const char*, int> photos[] = {
        {"full.xwd", 1024}, {"back.xwd", 320}, {"big.xwd", 1000}};
    for (const auto& [photo, width] : photos) {
        Image a;
        Image b;
        ASSERT_TRUE(readPhoto(present, photo, a)) << photo << " through X11 Present";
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
    if (!haveTool("jwm")) GTEST_SKIP() << "no window manager (jwm) to go fullscreen under";
    const Driven d = drive({"--stop-at", "5000", "--no-focus-pause"},
                           {"window", "focus", settle, "pointer", "key:F11", "sleep:1",
                            "photo:full.xwd", "pointer", "key:Alt_L+Return", "sleep:1",
                            "photo:back.xwd", "pointer", "key:x", "sleep:0.3", "exit:20"},
                           "", "jwm");
    if (!d.driven) GTEST_SKIP() << "the virtual X server could not be driven";
    ASSERT_EQ(d.after("exit").substr(0, 2), "0 ") << d.errors;
    Image photo;
    EXPECT_TRUE(readPhoto(d, "full.xwd", photo));
    EXPECT_EQ(photo.width, 1024) << "fullscreen on the 1024x768 screen";
    EXPECT_TRUE(readPhoto(d, "back.xwd", photo));
    EXPECT_EQ(photo.width, 320) << "back to the window of --scale 1";
    EXPECT_EQ(keysRead(d.recording), std::vector<std::string>{"x"}) << d.recording;
    if (d.after("pointer") != "unknown") {
        EXPECT_EQ(d.after("pointer", 0), "shown") << "in the window";
        EXPECT_EQ(d.after("pointer", 1), "hidden") << "in fullscreen";
        EXPECT_EQ(d.after("pointer", 2), "shown") << "in the window again";
    }
}

}  // namespace
