#!/usr/bin/python3
"""The figures of the page in a browser (docs/figures.md), beside the desktop's.

  tools/page_figures.py --site build-web/site --zeb build/zeb [--runs 5] [--picture FILE]

Measures, on this machine:
- the size of everything the page loads, gzipped (-9): the files its
  service worker keeps, and the worker;
- page load to the instructions screen in headless Chromium (navigation
  start to the first picture on the canvases; a fresh browser profile each
  time, so nothing is cached);
- CPU, % of one core, of all the browser's processes over 10 s of the
  waiting menu and of room 1 being played (the golden recording of room 1,
  replayed in real time; Zeb finishes room 1 at about 21 s), from 8 s after
  the start to 18 s, and the same for the desktop program in a window on a
  virtual X server (Xvfb), the X server counted. The first seconds are left
  out: in them the browser compiles the game's busiest code again for speed,
  on a thread of its own (about 1 % of a core until some 8 s after the
  start), which is part of loading the page, not of playing;
- the same CPU for bare pages whose picture changes as often as room 1's
  does (a small rectangle every 35 ms), on one canvas and on the page's grid
  of canvases: what the browser itself costs for any page that moves.
Each time and CPU figure is the median of --runs measurements.

Figures, not tests: nothing here passes or fails. --picture also
photographs the page (800x680, room 1 of the golden recording) for the
README (docs/pictures/page.png).
"""

import argparse
import gzip
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import page_test  # noqa: E402  (the tests' server and browser)

TICKS = os.sysconf('SC_CLK_TCK')
SPAN = 10.0  # seconds of each CPU measurement
SETTLE = 8.0  # from this long after the start: the menu or room 1 shown, the code compiled
# The menu: a key ends the instructions page and the title; then nothing
# until the stop line, long after (a replay in the page ends where its input
# does, or at its stop line).
MENU_SCRIPT = '# The waiting menu.\n100 key x\n600000 stop\n'
# Pages that only change a small rectangle of a picture of the same size every
# 35 ms, as room 1 does: on one canvas, and on a 4x4 grid of canvases as the
# game's page draws it. Both desynchronized, as the page's canvases are.
BARE_PAGE = '''<!doctype html><html><body style="margin:0;background:#000">
<div id="s" style="position:relative;width:1280px;height:960px"></div><script>
var COLUMNS = %d, ROWS = %d, W = 1280 / COLUMNS, H = 960 / ROWS, tiles = [], n = 0;
for (var i = 0; i < COLUMNS * ROWS; i++) {
  var c = document.createElement('canvas');
  c.width = W;
  c.height = H;
  c.style.cssText = 'position:absolute;left:' + i %% COLUMNS * W + 'px;top:' + Math.floor(i / COLUMNS) * H + 'px';
  document.getElementById('s').appendChild(c);
  tiles.push(c.getContext('2d', {alpha: false, desynchronized: true}));
}
setInterval(function() {
  var x = n * 7 %% 1200, y = 100;
  for (var i = 0; i < tiles.length; i++) {
    var left = i %% COLUMNS * W, top = Math.floor(i / COLUMNS) * H;
    if (x + 28 > left && x < left + W && y + 48 > top && y < top + H) {
      tiles[i].fillStyle = n %% 2 ? '#f00' : '#0f0';
      tiles[i].fillRect(x - left, y - top, 28, 48);
    }
  }
  n++;
}, 35);
</script></body></html>
'''


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open('/proc/%d/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / TICKS


def group_pids(group):
    pids = []
    for name in os.listdir('/proc'):
        if name.isdigit():
            try:
                if os.getpgid(int(name)) == group:
                    pids.append(int(name))
            except ProcessLookupError:
                pass
    return pids


def cpu_percent(pids_now, seconds=SPAN):
    """% of one core used by the processes over `seconds` (the process list
    taken afresh at the end, so processes started meanwhile count)."""
    before = {pid: cpu_seconds([pid]) for pid in pids_now()}
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    used = sum(cpu_seconds([pid]) - before.get(pid, 0) for pid in pids_now())
    return 100.0 * used / elapsed


def median(measure, runs):
    return statistics.median(measure() for _ in range(runs))


def site_sizes(site):
    """Everything the page loads, gzipped: the files its service worker
    keeps (which the page and the worker fetch on the first visit) and the
    worker itself. The picture for link previews is fetched by those alone."""
    with open(os.path.join(site, 'sw.js')) as f:
        names = re.findall(r"^  \['([^']+)', '[0-9a-f]{64}'\],$", f.read(), re.M)
    sizes = {}
    for name in sorted(names + ['sw.js']):
        with open(os.path.join(site, name), 'rb') as f:
            sizes[name] = len(gzip.compress(f.read(), 9))
    return sizes


def page_load(runs):
    times = []
    for _ in range(runs):
        browser = page_test.Browser()
        try:
            browser.open('')
            times.append(browser.await_js('return window.zebFirstPicture;', 'the instructions'))
        finally:
            browser.quit()
    return statistics.median(times)


def page_cpu(query):
    """The page in headless Chromium started as a player starts a browser,
    with the page's address (a browser driven by chromedriver costs several
    per cent more: the driver's own traffic)."""
    profile = tempfile.mkdtemp(prefix='zeb-chromium-')
    browser = subprocess.Popen(
        ['/usr/bin/chromium', '--headless=new', '--no-sandbox', '--disable-gpu',
         '--disable-background-networking', '--no-first-run', '--user-data-dir=' + profile,
         '--window-size=1280,1024', page_test.SERVER[1] + '' + query],
        start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE)
        return cpu_percent(lambda: group_pids(browser.pid))
    finally:
        os.killpg(browser.pid, signal.SIGKILL)
        browser.wait()
        shutil.rmtree(profile, ignore_errors=True)


def photograph(path):
    browser = page_test.Browser()
    try:
        # The window's frame takes the rest: the page itself is 800x680.
        browser.driver.set_window_size(800, 823)
        browser.open('?script=room1-complete.zs&headless=1&stop-at=26000')
        browser.result()
        browser.driver.save_screenshot(path)
    finally:
        browser.quit()


def desktop_cpu(zeb, script):
    """The desktop program in a window on Xvfb, replaying `script`."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1280x1024x24',
                             '-nolisten', 'tcp'], pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    display = b''
    while not display.endswith(b'\n'):
        part = os.read(read, 16)
        if not part:
            raise RuntimeError('Xvfb did not start')
        display += part
    display = display.decode().strip()
    os.close(read)
    work = tempfile.mkdtemp(prefix='zeb-figures-')
    try:
        env = dict(os.environ, DISPLAY=':' + display, SDL_AUDIODRIVER='dummy')
        game = subprocess.Popen([zeb, '--script', script], cwd=work, env=env)
        time.sleep(SETTLE)
        # The program and the X server that shows its window, as the
        # browser's figure counts the processes that show the page.
        return cpu_percent(lambda: [game.pid, xvfb.pid])
    finally:
        for process in ['game', 'xvfb']:
            p = locals().get(process)
            if p is not None and p.poll() is None:
                os.kill(p.pid, signal.SIGTERM)
                p.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--zeb', required=True)
    parser.add_argument('--source', default=os.path.join(os.path.dirname(__file__), '..'))
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--picture', help='photograph the page into this PNG file')
    args = parser.parse_args()
    args.zeb = os.path.abspath(args.zeb)
    source = os.path.abspath(args.source)
    golden = os.path.join(source, 'tests', 'golden', 'room1-complete.zs')

    sizes = site_sizes(args.site)
    print('gzipped: %s; all %d bytes' % (sizes, sum(sizes.values())))

    root = tempfile.mkdtemp(prefix='zeb-site-')
    for name in os.listdir(args.site):
        shutil.copy(os.path.join(args.site, name), root)
    shutil.copy(golden, root)
    with open(os.path.join(root, 'menu.zs'), 'w') as f:
        f.write(MENU_SCRIPT)
    for name, grid in [('bare-canvas.html', (1, 1)), ('bare-tiles.html', (4, 4))]:
        with open(os.path.join(root, name), 'w') as f:
            f.write(BARE_PAGE % grid)
    page_test.SERVER = page_test.start_server(root)
    try:
        if args.picture:
            photograph(args.picture)
        print('page load to the instructions: %.0f ms (median of %d)' % (page_load(args.runs),
                                                                         args.runs))
        for what, query in [('page, waiting menu', 'index.html?script=menu.zs'),
                            ('page, room 1', 'index.html?script=room1-complete.zs'),
                            ('bare page, one canvas, changing every 35 ms', 'bare-canvas.html'),
                            ('bare page, 4x4 canvases, changing every 35 ms',
                             'bare-tiles.html')]:
            print('%s: %.1f %% of a core' % (what, median(lambda: page_cpu(query), args.runs)))
    finally:
        page_test.stop_process(page_test.SERVER[0])
        shutil.rmtree(root, ignore_errors=True)

    menu = os.path.join(tempfile.mkdtemp(prefix='zeb-menu-'), 'menu.zs')
    with open(menu, 'w') as f:
        f.write(MENU_SCRIPT)
    for what, script in [('desktop, waiting menu', menu), ('desktop, room 1', golden)]:
        print('%s: %.1f %% of a core' % (what, median(lambda: desktop_cpu(args.zeb, script),
                                                       args.runs)))


if __name__ == '__main__':
    main()
