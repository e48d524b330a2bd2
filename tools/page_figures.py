#!/usr/bin/python3
"""The README's figures of the page in a browser, beside the desktop's.

  tools/page_figures.py --site build-web/site --zeb build/zeb [--runs 5] [--picture FILE]

Measures, on this machine:
- the size of everything the page loads, gzipped (-9);
- page load to the instructions screen in headless Chromium (navigation
  start to the first picture on the canvas; a fresh browser profile each
  time, so nothing is cached), median of --runs;
- CPU, % of one core, of all the browser's processes over 10 s of the
  waiting menu and of room 1 being played (the golden recording of room 1,
  replayed in real time, from its start), and the same for the desktop
  program in a window on a virtual X server (Xvfb), the X server counted.

Figures, not tests: nothing here passes or fails. --picture also
photographs the page (800x680, room 1 of the golden recording) for the
README (docs/pictures/page.png).
"""

import argparse
import gzip
import os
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
# The menu: a key ends the instructions page and the title; then nothing.
MENU_SCRIPT = '# The waiting menu.\n100 key x\n'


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


def browser_pids(browser):
    group = browser.service.process.pid
    return [p for p in group_pids(group) if p != group]  # chromedriver itself left out


def site_sizes(site):
    sizes = {}
    for name in sorted(os.listdir(site)):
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


def page_cpu(query, settle):
    browser = page_test.Browser()
    try:
        browser.open(query)
        browser.await_js('return window.zebFirstPicture !== undefined;', 'the first picture')
        time.sleep(settle)
        return cpu_percent(lambda: browser_pids(browser))
    finally:
        browser.quit()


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


def desktop_cpu(zeb, script, settle):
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
        time.sleep(settle)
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
    page_test.SERVER = page_test.start_server(root)
    try:
        if args.picture:
            photograph(args.picture)
        print('page load to the instructions: %.0f ms (median of %d)' % (page_load(args.runs),
                                                                         args.runs))
        # The menu from 2 s on (the instructions page and the title gone);
        # room 1 from its start.
        print('page, waiting menu: %.1f %% of a core' % page_cpu('?script=menu.zs', 2.0))
        print('page, room 1: %.1f %% of a core' % page_cpu('?script=room1-complete.zs', 0.0))
    finally:
        page_test.stop_process(page_test.SERVER[0])
        shutil.rmtree(root, ignore_errors=True)

    menu = os.path.join(tempfile.mkdtemp(prefix='zeb-menu-'), 'menu.zs')
    with open(menu, 'w') as f:
        f.write(MENU_SCRIPT)
    print('desktop, waiting menu: %.1f %% of a core' % desktop_cpu(args.zeb, menu, 2.0))
    print('desktop, room 1: %.1f %% of a core' % desktop_cpu(args.zeb, golden, 0.0))


if __name__ == '__main__':
    main()
