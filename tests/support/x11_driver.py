#!/usr/bin/env python3
"""Drives the zeb program in a window on an X server, as a player would.

python3 x11_driver.py COMMAND STEP...  (DISPLAY names the server)

Launches COMMAND (a shell command line), then runs the steps in turn:
  window            wait for the window (until it appears or the program ends)
  focus / unfocus   give the window the keyboard focus / take it away
  key:KEYSYM[+...]  type keys: held in order, let go in reverse
  sleep:SECONDS     wait (only where nothing can be awaited)
  title             print the window's title
  await-title:TEXT  wait until the title contains TEXT, or is TEXT for =TEXT,
                    or no longer contains it for !TEXT (or the program ends)
  resize:WxH        move the window to the corner at that size
  pointer           is the mouse pointer drawn over the window?
  click             click the first mouse button in the middle of the window
  icon:FILE         the window's icon (_NET_WM_ICON: width, height, then
                    0xAARRGGBB pixels) written to FILE as decimal numbers
  geometry          once the window has kept its place and size for half a
                    second: where it is on the screen (x y width height), the
                    frame the window manager puts around it (left right top
                    bottom) and the desktop's work area (x y width height)
  photo:FILE[:W]    xwd of the window, once it is W pixels wide (when given)
                    and shows a picture (not all black) that the next
                    photographs confirm
  mark:NAME         print the time
  exit:SECONDS      wait that long at most for the program to end
Prints one line per observation, times in seconds since the launch.
ZEB_DRIVER_WM in the environment: a window manager started first (and
waited for). Exit status 0 when every step could be taken, 3 when the
display cannot be driven at all (a missing library: a missing install step).
"""
import ctypes, ctypes.util, os, subprocess, sys, time

def cannot(why):
    print("driver: cannot drive the display: " + why, file=sys.stderr, flush=True)
    sys.exit(3)

try:
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
except OSError as e:
    cannot(str(e))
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
x11.XGetGeometry.argtypes = [P, W, ctypes.POINTER(W)] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
                           [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XMoveResizeWindow.argtypes = [P, W, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
xtst.XTestFakeKeyEvent.argtypes = [P, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [P, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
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
    cannot("no X server at DISPLAY=%s" % os.environ.get("DISPLAY"))
v = [ctypes.c_int() for _ in range(4)]
if not xtst.XTestQueryExtension(dpy, *[ctypes.byref(i) for i in v]):
    cannot("the X server has no XTEST")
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

x11.XTranslateCoordinates.argtypes = [P, W, W, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(W)]

def cardinals(w, name, longest=64):
    """A CARDINAL[] property of a window, as a list (empty when it has none)."""
    t, f, n, a, d = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), P()
    atom = x11.XInternAtom(dpy, name, 0)
    if x11.XGetWindowProperty(dpy, w, atom, 0, longest, 0, 0, ctypes.byref(t), ctypes.byref(f),
                              ctypes.byref(n), ctypes.byref(a), ctypes.byref(d)) != 0 or not d.value:
        return []
    values = [ctypes.cast(d, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(n.value)]
    x11.XFree(d)
    return values

def placement(w):
    """Where the window is on the screen, and its size."""
    r, x, y = W(), ctypes.c_int(), ctypes.c_int()
    wd, ht, b, d = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    x11.XGetGeometry(dpy, w, ctypes.byref(r), ctypes.byref(x), ctypes.byref(y), ctypes.byref(wd),
                     ctypes.byref(ht), ctypes.byref(b), ctypes.byref(d))
    rx, ry, child = ctypes.c_int(), ctypes.c_int(), W()
    x11.XTranslateCoordinates(dpy, w, root, 0, 0, ctypes.byref(rx), ctypes.byref(ry),
                              ctypes.byref(child))
    return [rx.value, ry.value, wd.value, ht.value]

def width(w):
    r, x, y = W(), ctypes.c_int(), ctypes.c_int()
    wd, ht, b, d = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x11.XGetGeometry(dpy, w, ctypes.byref(r), ctypes.byref(x), ctypes.byref(y), ctypes.byref(wd),
                            ctypes.byref(ht), ctypes.byref(b), ctypes.byref(d)):
        return 0
    return wd.value

def shows_picture(xwd):
    # An xwd file: a big-endian header (its size first, the number of colour
    # map entries at word 19), the colour map (12 bytes an entry), the pixels.
    header = int.from_bytes(xwd[0:4], "big")
    colours = int.from_bytes(xwd[76:80], "big")
    return any(xwd[header + 12 * colours:])

def root_property(name):
    t, f, n, a, d = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), P()
    atom = x11.XInternAtom(dpy, name, 0)
    if x11.XGetWindowProperty(dpy, root, atom, 0, 1, 0, 0, ctypes.byref(t), ctypes.byref(f),
                              ctypes.byref(n), ctypes.byref(a), ctypes.byref(d)) != 0 or not d.value:
        return False
    x11.XFree(d)
    return True

# Conditions are awaited this long at most: far more than a busy machine needs.
PATIENCE = 60

def await_(condition):
    limit = time.monotonic() + PATIENCE
    while time.monotonic() < limit:
        if condition():
            return True
        time.sleep(0.02)
    return False

def say(*words):
    print(" ".join(str(w) for w in words), flush=True)

wm = None
if os.environ.get("ZEB_DRIVER_WM"):
    wm = subprocess.Popen([os.environ["ZEB_DRIVER_WM"]], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    # A window manager of our time says it is there on the root window.
    if not await_(lambda: root_property(b"_NET_SUPPORTING_WM_CHECK") or wm.poll() is not None) \
            or wm.poll() is not None:
        cannot("the window manager did not start")
start = time.monotonic()
since = lambda: "%.3f" % (time.monotonic() - start)
proc = subprocess.Popen(sys.argv[1], shell=True)
win = 0
for step in sys.argv[2:]:
    verb, _, arg = step.partition(":")
    if verb == "window":
        limit = time.monotonic() + PATIENCE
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
    elif verb == "await-title":
        if arg.startswith("="):
            await_(lambda: title(win) == arg[1:] or proc.poll() is not None)
        elif arg.startswith("!"):
            await_(lambda: arg[1:] not in (title(win) or "") or proc.poll() is not None)
        else:
            await_(lambda: arg in (title(win) or "") or proc.poll() is not None)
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
    elif verb == "click":
        x11.XWarpPointer(dpy, 0, win, 0, 0, 0, 0, width(win) // 2, 50)
        xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
        xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
        x11.XSync(dpy, 0)
    elif verb == "icon":
        # The window is shown (and found by its title) a moment before its
        # icon is set: wait for the icon as for the title.
        limit = time.monotonic() + PATIENCE
        values = cardinals(win, b"_NET_WM_ICON", 1 << 20)
        while not values and time.monotonic() < limit and proc.poll() is None:
            time.sleep(0.05)
            values = cardinals(win, b"_NET_WM_ICON", 1 << 20)
        with open(arg, "w") as out:
            out.write(" ".join(str(v) for v in values))
        say("icon", arg, len(values))
    elif verb == "geometry":
        seen, since_change = None, time.monotonic()
        limit = time.monotonic() + PATIENCE
        while time.monotonic() < limit and proc.poll() is None:
            now = placement(win) + cardinals(win, b"_NET_FRAME_EXTENTS")
            if now != seen:
                seen, since_change = now, time.monotonic()
            elif time.monotonic() - since_change >= 0.5:
                break
            time.sleep(0.05)
        frame = cardinals(win, b"_NET_FRAME_EXTENTS") or [0, 0, 0, 0]
        say("geometry", *(placement(win) + frame + cardinals(root, b"_NET_WORKAREA")[:4]))
    elif verb == "photo":
        name, _, wanted = arg.partition(":")
        if wanted:
            await_(lambda: width(win) == int(wanted) or proc.poll() is not None)
        # The picture is drawn in the window some time after any change
        # (later on a busy machine): a window the server has just cleared is
        # black, so the photograph kept is a picture that two more taken
        # after it confirm.
        previous, same, status = None, 0, 1
        limit = time.monotonic() + PATIENCE
        while time.monotonic() < limit and proc.poll() is None:
            status = subprocess.call(["xwd", "-silent", "-id", str(win), "-out", name])
            current = open(name, "rb").read() if status == 0 and os.path.exists(name) else None
            if current is not None and current == previous and shows_picture(current):
                same += 1
                if same == 2:
                    break
            else:
                same = 0
            previous = current
            time.sleep(0.15)
        say("photo", name, status)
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
