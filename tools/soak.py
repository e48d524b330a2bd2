#!/usr/bin/env python3
"""Random-play soak: long seeded random input scripts played headless.

Each run generates a script from its seed (keys, stick moves and button
presses biased towards play, with menu bursts that toggle keyboard and
joystick control, type start codes ZEB1-ZEB5 and pick levels 1-5), then:

  1. plays it through the real program, `zeb --headless --script FILE
     --stop-at T`, under a small stack limit, sampling its resident memory;
  2. plays it again through zeb_soak, the same game in-process, which counts
     the frames, rooms, levels, deaths, games and name entries and the
     deepest stack at any wait;
  3. compares the two state dumps: the same input gives the same run.

Then runs that begin at levels 6 and 7 (zeb_soak --start-level), through
the halftime show that is the game's only way above level 5, in rooms 1-5.

Any sanitizer report, caller error or other message on standard error, a
status other than 0, or differing dumps fails the soak (exit status 1).

  tools/soak.py --build build-asan --seed 1 --runs 1 --clock 600000
"""

import argparse
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import time

# In play: the arrows walk and climb, End/PgDn step, Space jumps.
PLAY_KEYS = ["Left"] * 6 + ["Right"] * 6 + ["Up"] * 4 + ["Down"] * 3 + \
    ["End"] * 2 + ["PgDn"] * 2 + ["Space"] * 5
# Typed into a name when a name entry is waiting; harmless elsewhere. No Esc:
# in the menu it would end the run.
NAME_KEYS = list("ABDFGIJKLNRTUWXYZabcdefghijklmnoqrstuvwxyz0123456789") + ["Backspace"]
# The stick reads left/up below 20, right/down above 120.
STICK_VALUES = [0, 0, 70, 70, 255, 255]

# A table every first games beat, so that name entries happen.
LOW_TABLE = b"".join(b"SOAK%d\r\n-%d \r\n" % (p, p) for p in range(1, 6)) + b"\x1a"


# Room 1 under keyboard control, from its first frame: walk to the right
# wall, two jumps there reveal the hidden ladder, climb it and walk through
# the door into the special room (times in counts after the level key).
SPECIAL_ROOM_ROUTE = [(35, "Right"), (9300, "Space"), (10300, "Right"), (10800, "Space"),
                      (12000, "Right"), (12250, "Up"), (14000, "Right")]


def menu_burst(rng):
    """Keys that, reaching the menu (or a name entry, or the level prompt),
    start a new game; in play they are ordinary keys. Returns the keys and
    whether the game they start begins in room 1."""
    keys = [str(rng.randint(1, 5))]       # answers a waiting level prompt
    keys.append("Enter")                  # ends a waiting name entry
    keys += ["C"] if rng.random() < 0.5 else ["S", "S"]  # both also clear a typed code
    if rng.random() < 0.15:
        keys.append("S")                  # sound on/off
    if rng.random() < 0.1:
        keys.append("V")                  # the high-score view, then the menu again
    room = 1
    if rng.random() < 0.8:
        room = rng.randint(1, 5)
        keys += ["Z", "E", "B", str(room)]  # a start code, rooms 1-5
    keys.append(rng.choice("Pp"))
    keys.append(str(rng.randint(1, 5)))   # the level
    return keys, room == 1


def generate_script(seed, clock, route_at=None):
    """A script of `clock` counts of random input; with route_at, the first
    room (keyboard control, room 1) begins at that clock and is left through
    the special room's door before the random input starts."""
    rng = random.Random(seed)
    lines = ["# zeb soak, seed %d" % seed, "0 key Space"]  # past the instructions
    t = 0
    next_burst = 1
    if route_at is not None:
        # route_at may hold a fraction of a count (tone waits are in microseconds).
        lines += ["%.3f key %s" % (route_at + dt, k) for dt, k in SPECIAL_ROOM_ROUTE]
        t = int(route_at) + SPECIAL_ROOM_ROUTE[-1][0] + 1
        next_burst = t + rng.randint(15000, 90000)
    while t < clock:
        if t >= next_burst:
            keys, room1 = menu_burst(rng)
            for k in keys:
                t += 1
                lines.append("%d key %s" % (t, k))
            if room1 and rng.random() < 0.5:
                # Under keyboard control this finds the special room.
                lines += ["%d key %s" % (t + dt, k) for dt, k in SPECIAL_ROOM_ROUTE]
                t += SPECIAL_ROOM_ROUTE[-1][0]
            next_burst = t + rng.randint(10000, 60000)
            continue
        t += 20 + int(rng.expovariate(1 / 250.0))
        if rng.random() < 0.04:
            t += rng.randint(1000, 5000)  # hands off: a fall, a robot, the oxygen
        r = rng.random()
        if r < 0.70:
            lines.append("%d key %s" % (t, rng.choice(PLAY_KEYS)))
        elif r < 0.82:
            x = rng.choice(STICK_VALUES) if rng.random() < 0.9 else rng.randint(0, 255)
            y = rng.choice(STICK_VALUES) if rng.random() < 0.9 else rng.randint(0, 255)
            lines.append("%d stick %d %d" % (t, x, y))
        elif r < 0.85:
            lines.append("%d button down" % t)
            t += rng.randint(35, 700)
            lines.append("%d button up" % t)
        elif r < 0.95:
            lines.append("%d key %s" % (t, rng.choice(NAME_KEYS)))
        else:
            lines.append("%d key %s" % (t, rng.choice(["Enter", "C", "1", "2", "3", "4", "5"])))
    return "\n".join(lines) + "\n"


def limit_stack(kb):
    def apply():
        resource.setrlimit(resource.RLIMIT_STACK, (kb * 1024, resource.getrlimit(resource.RLIMIT_STACK)[1]))
    return apply


def resident_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(cmd, cwd, stack_kb, sample=False):
    """Runs cmd; returns (status, stdout, stderr, seconds, rss samples)."""
    start = time.monotonic()
    out_path = os.path.join(cwd, "stdout.txt")
    err_path = os.path.join(cwd, "stderr.txt")
    samples = []
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        p = subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                             preexec_fn=limit_stack(stack_kb))
        while p.poll() is None:
            if sample:
                kb = resident_kb(p.pid)
                if kb:
                    samples.append((time.monotonic() - start, kb))
            time.sleep(0.25)
    seconds = time.monotonic() - start
    with open(out_path, "rb") as f:
        stdout = f.read().decode("utf-8", "replace")
    with open(err_path, "rb") as f:
        stderr = f.read().decode("utf-8", "replace")
    return p.returncode, stdout, stderr, seconds, samples


def parse_summary(text):
    summary = {"framesAt": {}}
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "framesAt":
            summary["framesAt"][(int(words[1]), int(words[2]))] = int(words[3])
        elif len(words) == 2:
            summary[words[0]] = float(words[1]) if "." in words[1] else int(words[1])
    return summary


class Soak:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.notes = []
        self.totals = {}
        self.frames_at = {}
        self.zeb_seconds = 0.0
        self.driver_seconds = 0.0
        self.rss = []          # (run, first kB after start-up, max kB, last kB)
        self.stack = 0
        self.stack_early = 0
        self.driver_rss_max = 0

    def fail(self, what):
        self.failures.append(what)
        print("FAIL: " + what, file=sys.stderr)

    def add(self, summary, seconds):
        self.driver_seconds += seconds
        for key in ("frames", "games", "roomEntries", "lifeStarts", "deaths", "gameOvers",
                    "nameEntries", "halftimes", "clock"):
            self.totals[key] = self.totals.get(key, 0) + summary.get(key, 0)
        for k, v in summary["framesAt"].items():
            self.frames_at[k] = self.frames_at.get(k, 0) + v
        self.stack = max(self.stack, summary.get("stackBytes", 0))
        self.stack_early = max(self.stack_early, summary.get("stackBytesEarly", 0))
        self.driver_rss_max = max(self.driver_rss_max, summary.get("rssMaxKb", 0))

    def driver(self, work, script, stop, extra, name):
        cmd = [self.args.driver, "--script", script, "--stop-at", str(stop),
               "--dump-state", "driver_state.txt"] + extra
        status, out, err, seconds, _ = run(cmd, work, self.args.stack_kb)
        if status != 0 or err:
            self.fail("%s: zeb_soak status %d: %s" % (name, status, err.strip()[-2000:]))
            return None
        summary = parse_summary(out)
        self.add(summary, seconds)
        return summary

    def fresh_dir(self, name):
        work = os.path.join(self.root, name)
        os.makedirs(work)
        with open(os.path.join(work, "HS.DAT"), "wb") as f:
            f.write(LOW_TABLE)
        return work

    def random_run(self, index):
        seed = self.args.seed + index
        name = "run%d" % seed
        script_text = generate_script(seed, self.args.clock)
        program_dir = self.fresh_dir(name + "-zeb")
        driver_dir = self.fresh_dir(name + "-driver")
        for d in (program_dir, driver_dir):
            with open(os.path.join(d, "input.zs"), "w") as f:
                f.write(script_text)

        cmd = [self.args.zeb, "--headless", "--script", "input.zs", "--stop-at",
               str(self.args.clock), "--dump-state", "zeb_state.txt"]
        status, _, err, seconds, samples = run(cmd, program_dir, self.args.stack_kb, sample=True)
        self.zeb_seconds += seconds
        if status != 0 or err:
            self.fail("%s: zeb status %d: %s" % (name, status, err.strip()[-2000:]))
            return
        # Memory after start-up (a tenth of the run) against the rest of it;
        # a sample of the exiting process is no sample.
        samples = [(t, kb) for t, kb in samples if kb >= 1024]
        later = [kb for t, kb in samples if t >= min(1.0, seconds / 10)] or \
            [kb for _, kb in samples] or [0]
        self.rss.append((name, later[0], max(later), later[-1]))

        summary = self.driver(driver_dir, "input.zs", self.args.clock, [], name)
        if summary is None:
            return
        with open(os.path.join(program_dir, "zeb_state.txt")) as a, \
                open(os.path.join(driver_dir, "driver_state.txt")) as b:
            if a.read() != b.read():
                self.fail("%s: zeb and zeb_soak ended in different states" % name)
        print("%s: %d frames, %d games, %d deaths, %d name entries, zeb %.1f s"
              % (name, summary["frames"], summary["games"], summary["deaths"],
                 summary["nameEntries"], seconds), flush=True)

    def high_level_run(self, index, level):
        """A game begun at `level` (6 or 7) in room 1-5 by its start code, or
        in room 1 and through the door into the special room (room 6)."""
        seed = self.args.seed + 1000 * level + index
        room = index % 6 + 1
        name = "level%d-room%d-seed%d" % (level, room, seed)
        work = self.fresh_dir(name)
        script = os.path.join(work, "input.zs")
        extra = ["--start-level", str(level), "--start-room", str(room if room <= 5 else 1)]
        route_at = None
        if room == 6:
            # When the first room begins, after the halftime show.
            extra.append("--keyboard")
            with open(script, "w") as f:
                f.write("0 key Space\n")
            status, out, err, _, _ = run([self.args.driver, "--script", script, "--stop-at",
                                          str(self.args.high_clock)] + extra, work,
                                         self.args.stack_kb)
            first_us = parse_summary(out).get("firstRoomUs", -1) if status == 0 else -1
            route_at = first_us / 1000.0 if first_us >= 0 else None
            if route_at is None:
                self.fail("%s: the first room never began: %s" % (name, err.strip()[-2000:]))
                return
            with open(os.path.join(work, "HS.DAT"), "wb") as f:
                f.write(LOW_TABLE)
        elif index % 2 == 0:
            extra.append("--keyboard")
        with open(script, "w") as f:
            f.write(generate_script(seed, self.args.high_clock, route_at))
        summary = self.driver(work, "input.zs", self.args.high_clock, extra, name)
        if summary is not None:
            at_level = {r: v for (lv, r), v in summary["framesAt"].items() if lv == level}
            print("%s: frames at level %d by room %s" % (name, level, at_level), flush=True)
            if at_level.get(room, 0) == 0:
                # Robots may end the way to the special room: coverage, not a fault.
                self.notes.append("%s: room %d not reached" % (name, room))

    def report(self):
        t = self.totals
        print("\n== soak: seed %d, %d random runs of %d counts, %d runs each at levels 6 and 7"
              % (self.args.seed, self.args.runs, self.args.clock, self.args.high_runs))
        print("frames %d (game clock %.1f h), games %d, rooms entered %d, lives begun %d, "
              "deaths %d, game overs %d, name entries %d, halftimes %d"
              % (t.get("frames", 0), t.get("clock", 0) / 3.6e6, t.get("games", 0),
                 t.get("roomEntries", 0), t.get("lifeStarts", 0), t.get("deaths", 0),
                 t.get("gameOvers", 0), t.get("nameEntries", 0), t.get("halftimes", 0)))
        print("frames by level (rows) and room 1-6 (columns):")
        levels = sorted({lv for lv, _ in self.frames_at})
        for lv in levels:
            row = [self.frames_at.get((lv, room), 0) for room in range(1, 7)]
            print("  level %d: %s" % (lv, " ".join("%9d" % n for n in row)))
        print("wall time: zeb %.1f s, zeb_soak %.1f s (%.0f frames/s)"
              % (self.zeb_seconds, self.driver_seconds,
                 t.get("frames", 0) / max(self.driver_seconds, 1e-9)))
        for name, first, top, last in self.rss:
            print("zeb resident memory %s: %d kB after start-up, max %d kB, at the end %d kB"
                  % (name, first, top, last))
        print("deepest stack at any wait: %d bytes (%d bytes in the first tenth of each run); "
              "runs limited to a %d kB stack"
              % (self.stack, self.stack_early, self.args.stack_kb))
        for note in self.notes:
            print("note: " + note)
        if self.failures:
            print("SOAK FAILED: %d problem(s)" % len(self.failures))
            for what in self.failures:
                print("  " + what)
        else:
            print("soak passed: no sanitizer report, no caller error, the same states")

    def main(self):
        self.root = tempfile.mkdtemp(prefix="zeb-soak.")
        try:
            for i in range(self.args.runs):
                self.random_run(i)
            for i in range(self.args.high_runs):
                for level in (6, 7):
                    self.high_level_run(i, level)
            self.report()
        finally:
            if self.failures and self.args.keep:
                print("work files kept in " + self.root)
            else:
                shutil.rmtree(self.root, ignore_errors=True)
        return 1 if self.failures else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", default=os.path.join(here, "..", "build-asan"),
                   help="build directory holding zeb and zeb_soak (default: build-asan)")
    p.add_argument("--zeb", help="the zeb program (default: BUILD/zeb)")
    p.add_argument("--driver", help="the zeb_soak driver (default: BUILD/zeb_soak)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--runs", type=int, default=1, help="random runs from the start-up")
    p.add_argument("--clock", type=int, default=3600000, help="game clock of each run, counts")
    p.add_argument("--high-runs", type=int, default=6,
                   help="runs at each of levels 6 and 7 (rooms 1-6 in turn)")
    p.add_argument("--high-clock", type=int, default=600000,
                   help="game clock of each level 6/7 run, counts")
    p.add_argument("--stack-kb", type=int, default=256, help="stack limit of every run")
    p.add_argument("--keep", action="store_true", help="keep the work files of a failed soak")
    args = p.parse_args()
    args.zeb = os.path.abspath(args.zeb or os.path.join(args.build, "zeb"))
    args.driver = os.path.abspath(args.driver or os.path.join(args.build, "zeb_soak"))
    return Soak(args).main()


if __name__ == "__main__":
    sys.exit(main())
