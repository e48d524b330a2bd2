#!/usr/bin/python3
"""The page in a real browser: headless Chromium, driven through chromedriver
(Debian's chromium, chromium-driver and python3-selenium), against the site
served on 127.0.0.1 by a web server of the test's own.

  page_test.py --site build-web/site --zeb build/zeb --source .

Each group of tests starts its own browser with a fresh profile (so the
browser's storage starts empty) and stops it, and the server, by process id.
"""

import argparse
import base64
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

ARGS = None
SERVER = None  # (process, base address)
SERVER_ROOT = None  # the folder it serves: the site and the recordings
PYTHON = '/usr/bin/python3'  # Debian's, which has python3-selenium
# The longest any awaited condition may take; a replay of the whole cycle,
# headless, takes a few seconds on a busy 2-core machine.
PATIENCE = float(os.environ.get('ZEB_PAGE_PATIENCE', '120'))


def read(path, mode='r'):
    with open(path, mode) as f:
        return f.read()


def run_native(workdir, args):
    """The desktop program, headless, with the three dumps; returns them
    (state text, screen bytes, sound text) and its 4:3 screenshot's pixels."""
    out = os.path.join(workdir, 'native')
    os.makedirs(out, exist_ok=True)
    cmd = [ARGS.zeb, '--headless', '--dump-state', out + '/state', '--dump-screen',
           out + '/screen', '--sound-log', out + '/sound', '--screenshot', out + '/shot.png']
    # The screenshot's 4:3 picture (1280x960) is the one compared.
    result = subprocess.run(cmd + args, cwd=out, capture_output=True, text=True, timeout=PATIENCE)
    if result.returncode != 0:
        raise AssertionError('zeb %s: status %d: %s' % (args, result.returncode, result.stderr))
    return (read(out + '/state', 'rb').decode('latin-1'), read(out + '/screen', 'rb'),
            read(out + '/sound', 'rb').decode('latin-1'), png_rgb(out + '/shot-4x3.png'))


def png_rgb(path):
    """The pixels of an 8-bit RGB PNG as (width, height, bytes)."""
    return png_pixels(read(path, 'rb'))


def png_pixels(data):
    """The pixels of an 8-bit RGB or RGBA PNG (the browser's screenshots) as
    (width, height, RGB bytes)."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'a PNG picture'
    pos, idat, width, height, step = 8, b'', 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), 'an 8-bit RGB or RGBA picture'
            step = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * step
    out = bytearray(stride * height)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        up = out[(y - 1) * stride:y * stride] if y > 0 else bytearray(stride)
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = up[i]
            c = up[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride:(y + 1) * stride] = line
    if step == 4:
        del out[3::4]
    return width, height, bytes(out)


def start_server(root):
    """python3 -m http.server on a free port of 127.0.0.1; returns the
    process and the address it serves."""
    process = subprocess.Popen([PYTHON, '-u', '-m', 'http.server', '--bind', '127.0.0.1', '0',
                                '--directory', root],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = process.stdout.readline()
    match = re.search(r'port (\d+)', line)
    if not match:
        process.kill()
        raise RuntimeError('the web server did not start: %r' % line)
    return process, 'http://127.0.0.1:%s/' % match.group(1)


def stop_process(process):
    if process is None or process.poll() is not None:
        return
    os.kill(process.pid, signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.kill(process.pid, signal.SIGKILL)
        process.wait()


class Browser:
    """Headless Chromium with a fresh profile, its window 1280x1024."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix='zeb-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        for flag in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-default-apps', '--disable-extensions', '--disable-sync',
                     '--no-first-run', '--no-default-browser-check', '--mute-audio',
                     '--autoplay-policy=user-gesture-required',
                     '--user-data-dir=' + self.profile]:
            options.add_argument(flag)
        # chromedriver and the browser it starts in a process group of their own.
        self.service = Service('/usr/bin/chromedriver', popen_kw={'start_new_session': True})
        self.driver = webdriver.Chrome(service=self.service, options=options)
        self.driver.set_window_size(1280, 1024)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            group = self.service.process.pid
            stop_process(self.service.process)
            try:
                os.killpg(group, signal.SIGKILL)  # whatever of the browser is left
            except ProcessLookupError:
                pass
            shutil.rmtree(self.profile, ignore_errors=True)

    def script_errors(self):
        """The page's uncaught errors since the last look."""
        return [e['message'] for e in self.driver.get_log('browser')
                if e['level'] == 'SEVERE' and e['source'] == 'javascript']

    def open(self, query):
        self.driver.get(SERVER[1] + 'index.html' + query)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def await_js(self, script, what, *args):
        """Waits for a script to return something true and returns it."""
        return WebDriverWait(self.driver, PATIENCE, poll_frequency=0.05).until(
            lambda d: d.execute_script(script, *args), 'waited for ' + what)

    def result(self):
        return self.await_js('return window.zebResult;', 'the end of the run')

    def keys(self, *keys):
        actions = ActionChains(self.driver)
        for k in keys:
            actions.send_keys(k)
        actions.perform()


def state_of(text):
    return dict(line.split(' ', 1) for line in text.splitlines())


class OwnSite:
    """A copy of the built site served by a server of its own, which a test
    may change (a new build, a file taken away) or stop (the network gone)."""

    def __init__(self, leave_out=()):
        self.root = tempfile.mkdtemp(prefix='zeb-own-site-')
        for name in os.listdir(SERVER_ROOT):
            if name not in leave_out:
                shutil.copy(os.path.join(SERVER_ROOT, name), self.root)
        self.process, self.address = start_server(self.root)

    def page(self, query=''):
        return self.address + 'index.html' + query

    def stop(self):
        stop_process(self.process)

    def rebuild(self, change):
        """A new build: index.html changed by `change`, and the service
        worker written for the site as the web build writes it."""
        path = os.path.join(self.root, 'index.html')
        with open(path) as f:
            text = f.read()
        with open(path, 'w') as f:
            f.write(change(text))
        subprocess.run([ARGS.cmake, '-DSITE_DIR=' + self.root, '-P',
                        os.path.join(ARGS.source, 'cmake', 'web_offline.cmake')], check=True)
        return self.version()

    def version(self):
        return re.search(r"const VERSION = '([0-9a-f]+)'", read(self.root + '/sw.js')).group(1)

    def remove(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def shown(browser, element_id):
    """The text of an element when it is shown, else None."""
    return browser.js('const e = document.getElementById(arguments[0]);'
                      'return e.hidden || e.offsetParent === null ? null : e.innerText;', element_id)


def await_shown(browser, element_id, what):
    return browser.await_js('const e = document.getElementById(arguments[0]);'
                            'return !e.hidden && e.offsetParent !== null && e.innerText;',
                            what, element_id)


def await_screen(browser, name):
    browser.await_js('return document.documentElement.dataset.zebScreen === arguments[0];',
                     'the game at ' + name, name)


def await_controlled(browser):
    """The service worker has kept the site and serves the page."""
    browser.await_js('return navigator.serviceWorker.controller !== null;',
                     'the page served by its service worker')


def fetch_text(browser, address):
    return browser.driver.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'fetch(arguments[0]).then(r => r.text()).then(done, e => done(null));', address)


def pick_file(browser, path):
    picker = browser.driver.find_element(By.ID, 'pick')
    browser.js('arguments[0].hidden = false;', picker)
    picker.send_keys(path)
    browser.js('arguments[0].hidden = true;', picker)


def native_problem(script_path):
    """The line the desktop program gives for a bad script, with the
    script's path as the page names it: its file name."""
    result = subprocess.run([ARGS.zeb, '--headless', '--script', script_path],
                            capture_output=True, text=True, timeout=PATIENCE)
    assert result.returncode == 2, result
    line = result.stderr.strip()
    assert line.startswith(script_path + ':'), line
    return os.path.basename(script_path) + line[len(script_path):]


# The picture, read back whole from the page's canvases (its tiles) as
# base64 RGB.
READ_CANVAS = '''
const screen = document.getElementById('screen');
const tiles = screen.querySelectorAll('canvas');
let width = 0;
let height = 0;
for (const tile of tiles) {
  width = Math.max(width, +tile.dataset.x + tile.width);
  height = Math.max(height, +tile.dataset.y + tile.height);
}
const rgb = new Uint8Array(width * height * 3);
for (const tile of tiles) {
  const pixels = tile.getContext('2d').getImageData(0, 0, tile.width, tile.height).data;
  for (let y = 0; y < tile.height; y++) {
    for (let x = 0; x < tile.width; x++) {
      const i = (y * tile.width + x) * 4;
      const o = ((+tile.dataset.y + y) * width + +tile.dataset.x + x) * 3;
      rgb[o] = pixels[i];
      rgb[o + 1] = pixels[i + 1];
      rgb[o + 2] = pixels[i + 2];
    }
  }
}
let out = '';
for (let i = 0; i < rgb.length; i += 8192) {
  out += String.fromCharCode.apply(null, rgb.subarray(i, i + 8192));
}
return [width, height, btoa(out)];
'''


class Replays(unittest.TestCase):
    """Recordings play in the page exactly as `zeb --headless --script`
    plays them: the same state, screen and sound texts, and the canvas shows
    the screen dump in the desktop's colours."""

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.browser.open('?headless=1&stop-at=1')
        cls.browser.result()
        # The window that makes the picture 1280x960, the size of the
        # desktop's 4:3 screenshot: the page's frame and its bar around it.
        frame = cls.browser.js(
            'const stage = document.getElementById("stage");'
            'return [outerWidth - stage.clientWidth, outerHeight - stage.clientHeight];')
        cls.browser.driver.set_window_size(1280 + frame[0], 960 + frame[1])

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def tearDown(self):
        self.assertEqual(self.browser.script_errors(), [])

    def check_replay(self, script, query_options, native_options):
        work = tempfile.mkdtemp(prefix='zeb-web-')
        try:
            self.browser.open('?script=%s&headless=1&sound-log=1%s' % (script, query_options))
            page = self.browser.result()
            path = os.path.join(ARGS.source, 'tests', 'golden', script)
            if not os.path.exists(path):
                path = os.path.join(ARGS.source, 'tests', 'web', script)
            state, screen, sound, shot = run_native(work, ['--script', path] + native_options)
            self.assertEqual(page['status'], 0)
            self.assertEqual(page['state'], state)
            self.assertEqual(base64.b64decode(page['screen']), screen)
            self.assertEqual(page['sound'], sound)
            self.assertTrue(sound, 'the run made sound')

            # The canvas: the desktop's 4:3 screenshot, pixel for pixel, and
            # at the centre of every game pixel the colour of the screen
            # dump's logical colour there.
            header = b'P5\n320 200\n3\n'
            self.assertTrue(screen.startswith(header), 'the run ends in the graphics mode')
            logical = screen[len(header):]
            width, height, canvas = self.browser.js(READ_CANVAS)
            canvas = base64.b64decode(canvas)
            self.assertEqual((width, height), (1280, 960))
            self.assertTrue(canvas == shot[2], 'the canvas shows the desktop\'s 4:3 picture')
            colours = {}
            for y in range(200):
                for x in range(320):
                    i = ((y * 960 + 480) // 200 * 1280 + (x * 1280 + 640) // 320) * 3
                    c = logical[y * 320 + x]
                    colours.setdefault(c, canvas[i:i + 3])
                    self.assertEqual(canvas[i:i + 3], colours[c], 'pixel (%d,%d)' % (x, y))
            self.assertEqual(len(set(colours.values())), len(colours), 'distinct colours')
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_golden_recordings(self):
        goldens = sorted(f for f in os.listdir(os.path.join(ARGS.source, 'tests', 'golden'))
                         if f.endswith('.zs'))
        self.assertTrue(goldens)
        for name in goldens:
            with self.subTest(recording=name):
                self.check_replay(name, '', [])

    def test_the_window_shows_the_canvases_whole(self):
        # What the browser puts in its window, not only what the canvases
        # hold: the tiles side by side, no seam and no overlap.
        self.browser.open('?script=room1-complete.zs&headless=1')
        self.browser.result()
        width, height, canvas = self.browser.js(READ_CANVAS)
        left, top = self.browser.js(
            'const r = document.getElementById("screen").getBoundingClientRect();'
            'return [r.left, r.top];')
        shot_width, _, shot = png_pixels(self.browser.driver.get_screenshot_as_png())
        shown = b''.join(shot[((top + y) * shot_width + left) * 3:
                              ((top + y) * shot_width + left + width) * 3] for y in range(height))
        self.assertTrue(shown == base64.b64decode(canvas), 'the window shows the picture')

    def test_options_of_the_address(self):
        # The frame period and an earlier stop time than the recording's own.
        self.check_replay('room1-complete.zs', '&frame-ms=30&stop-at=21000.5',
                          ['--frame-ms', '30', '--stop-at', '21000.5'])
        # A recording without a stop line ends where its input does.
        self.check_replay('no-stop.zs', '', [])


class Playing(unittest.TestCase):
    """A player at the page: keys, sound, the high scores, Esc."""

    def setUp(self):
        self.browser = Browser()

    def tearDown(self):
        try:
            self.assertEqual(self.browser.script_errors(), [])
        finally:
            self.browser.quit()

    def await_instructions(self):
        self.browser.await_js('return window.zebFirstPicture !== undefined;',
                              'the instructions page')

    def test_keys_reach_the_menu_and_esc_says_thanks(self):
        b = self.browser
        b.open('?control=joystick')
        self.await_instructions()
        # A key ends the instructions page and stays queued for the title,
        # which goes on to the menu; C and S switch, Esc leaves.
        b.keys('x')
        b.keys('c', 's', Keys.ESCAPE)
        state = state_of(b.result()['state'])
        self.assertEqual(state['screen'], 'exit')
        self.assertEqual(state['controlMode'], '1')  # the keyboard
        self.assertEqual(state['soundOn'], '-2')     # off
        self.assertTrue(b.js('return !document.getElementById("end").hidden;'))
        self.assertIn('Thanks for playing', b.js('return document.body.innerText;'))

    def test_pause_and_a_hidden_page_hold_the_game_until_a_key_it_never_sees(self):
        b = self.browser
        b.open('?control=joystick')
        self.await_instructions()
        b.keys('x')
        paused = 'return !document.getElementById("paused").hidden;'
        going = 'return document.getElementById("paused").hidden;'
        b.keys(Keys.PAUSE)
        b.await_js(paused, 'the pause')
        b.keys('c')  # ends the pause and is not delivered: the control stays the joystick
        b.await_js(going, 'the game going on')
        # Another tab in front hides the page: it pauses as well.
        page = b.driver.current_window_handle
        b.driver.switch_to.new_window('tab')
        b.driver.switch_to.window(page)
        b.await_js(paused, 'the pause of a hidden page')
        b.keys('c')
        b.await_js(going, 'the game going on')
        b.keys('s', Keys.ESCAPE)
        state = state_of(b.result()['state'])
        self.assertEqual(state['screen'], 'exit')
        self.assertEqual(state['controlMode'], '0')
        self.assertEqual(state['soundOn'], '-2')

    def test_a_gamepad_is_the_joystick(self):
        # The browser's gamepads, as the page reads them, replaced by one the
        # test holds: a pad of the standard layout, plugged in from the start.
        fake_pad = '''
            window.fakePad = {x: 0, y: 0, button: false, dpad: -1, reads: 0};
            navigator.getGamepads = function() {
              const p = window.fakePad;
              p.reads++;
              const buttons = [];
              for (let i = 0; i < 17; i++) {
                const pressed = (i === 0 && p.button) || i === p.dpad;
                buttons.push({pressed: pressed, touched: pressed, value: pressed ? 1 : 0});
              }
              return [{id: 'test pad', index: 0, connected: true, mapping: 'standard',
                       timestamp: performance.now(), axes: [p.x, p.y, 0, 0], buttons: buttons}];
            };'''
        b = self.browser
        b.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': fake_pad})
        for how, push in [('left stick', 'fakePad.x = 1;'), ('D-pad', 'fakePad.dpad = 15;')]:
            with self.subTest(right=how):
                b.open('?stop-at=9000')
                self.await_instructions()
                b.keys('x')
                # The button in the menu plays, under joystick control (auto,
                # with a pad plugged in from the start): held until the game
                # has read the pad a few times.
                b.js('fakePad.button = true; fakePad.reads = 0;')
                b.await_js('return fakePad.reads >= 5;', 'the pad read')
                b.js('fakePad.button = false;')
                b.keys('1')
                b.js(push)
                state = state_of(b.result()['state'])
                self.assertEqual(state['screen'], 'room')
                self.assertEqual(state['controlMode'], '0')
                self.assertGreater(float(state['heroX']), 45, 'he walked right')

    def test_a_walk_in_room_one_and_its_sound(self):
        b = self.browser
        b.open('?stop-at=15000&control=joystick')
        self.await_instructions()
        self.assertEqual(b.js('return window.zebAudio;'),
                         {'started': False, 'callbacks': 0, 'loud': 0},
                         'no sound before the first key')
        b.keys('x')
        b.await_js('return window.zebAudio.started;', 'the sound after the first key')
        # Keyboard control, play at level 1, and walk right: his footsteps sound.
        b.keys('c', 'p', '1', Keys.ARROW_RIGHT)
        b.await_js('return window.zebAudio.loud > 0;', 'his footsteps')
        state = state_of(b.result()['state'])
        self.assertEqual(state['screen'], 'room')
        self.assertEqual(state['room'], '1')
        self.assertGreater(float(state['heroX']), 45, 'he walked right')

    def test_a_recording_made_in_the_page_plays_back_in_the_page_and_on_the_desktop(self):
        b = self.browser
        b.open('?stop-at=6000&control=joystick')
        self.await_instructions()
        b.driver.find_element(By.ID, 'record').click()
        b.keys('x', 'c', 'p', '1', Keys.ARROW_RIGHT)
        played = b.result()
        self.assertEqual(state_of(played['state'])['screen'], 'room')
        recording = b.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'const link = document.getElementById("download");'
            'if (link.hidden) done(null);'
            'else fetch(link.href).then(r => r.text()).then(done);')
        self.assertIsNotNone(recording, 'the recording is offered')
        self.assertIn(' key Right\n', recording)
        self.assertTrue(recording.endswith('6000 stop\n'), recording)
        work = tempfile.mkdtemp(prefix='zeb-web-')
        try:
            path = os.path.join(work, 'played.zs')
            with open(path, 'w') as f:
                f.write(recording)
            # The desktop program replays it to the same end...
            state, screen, _, _ = run_native(work, ['--script', path])
            self.assertEqual(played['state'], state)
            self.assertEqual(base64.b64decode(played['screen']), screen)
            # ... and so does the page, with the recording picked from a file.
            picker = b.driver.find_element(By.ID, 'pick')
            b.js('arguments[0].hidden = false;', picker)
            picker.send_keys(path)
            replayed = b.result()
            self.assertEqual(replayed['state'], played['state'])
            self.assertEqual(replayed['screen'], played['screen'])
        finally:
            shutil.rmtree(work, ignore_errors=True)

    def test_the_control_of_the_address_and_the_one_chosen_last_time(self):
        b = self.browser

        def play(query, keys):
            """The control the game was under when Esc left the menu."""
            b.open(query)
            self.await_instructions()
            b.keys('x')
            b.keys(*keys, Keys.ESCAPE)
            return state_of(b.result()['state'])['controlMode']

        stored = 'return localStorage.getItem("zeb-control");'
        # No pad: the keyboard (auto), and C switches to the joystick, which
        # the page keeps for the next start.
        self.assertEqual(play('', ['c']), '0')
        self.assertEqual(b.js(stored), 'joystick')
        self.assertEqual(play('', []), '0', 'after a reload')
        # The address wins over it, and changes nothing kept.
        self.assertEqual(play('?control=keyboard', []), '1')
        self.assertEqual(b.js(stored), 'joystick')
        self.assertEqual(play('', ['c']), '1')
        self.assertEqual(b.js(stored), 'keyboard')
        # A run whose clock jumps starts under the joystick, as --headless
        # does; a replay under its own control, and its keys are not kept.
        b.open('?headless=1&stop-at=1')
        self.assertEqual(state_of(b.result()['state'])['controlMode'], '0')
        b.open('?script=control.zs&headless=1')
        state = state_of(b.result()['state'])
        self.assertEqual(state['screen'], 'menu')
        self.assertEqual(state['controlMode'], '0')
        self.assertEqual(b.js(stored), 'keyboard')
        b.open('?script=control.zs&headless=1&control=keyboard')
        self.assertEqual(state_of(b.result()['state'])['controlMode'], '1')

    def test_the_high_scores_survive_a_reload(self):
        b = self.browser
        # Room 1 completed, then the men lost in room 2 with 2774 points:
        # the name WEB entered into the table, which is saved.
        b.open('?headless=1&script=high-score.zs')
        state = state_of(b.result()['state'])
        self.assertEqual(state['screen'], 'menu')
        self.assertEqual(state['hiName(5)'], '"WEB"')
        # The reloaded page reads the table back from the browser's storage.
        b.open('?headless=1&stop-at=1')
        state = state_of(b.result()['state'])
        self.assertEqual(state['hiName(5)'], '"WEB"')
        self.assertEqual(state['hiScore(5)'], '2774')
        self.assertEqual(state['hiName(1)'], '"ZEB"')

    def test_a_bad_option_of_the_address_says_so_and_nothing_starts(self):
        b = self.browser
        cases = [
            ('?speed=5000', "zeb: bad value '5000' for speed (a whole number from 10 to 1000)"),
            ('?frame-ms=0', "zeb: bad value '0' for frame-ms (a whole number from 1 to 1000)"),
            ('?volume=loud', "zeb: bad value 'loud' for volume (a whole number from 0 to 100)"),
            ('?aspect=16:9', "zeb: bad value '16:9' for aspect (4:3 or square)"),
            ('?stop-at=1.2345', "zeb: bad value '1.2345' for stop-at (counts with at most three "
                                "decimals)"),
            ('?headless=yes', "zeb: bad value 'yes' for headless (0 or 1)"),
            ('?control=mouse', "zeb: bad value 'mouse' for control (auto, keyboard or joystick)"),
            ('?headless=1', 'zeb: headless=1 needs script or stop-at, or it never ends'),
            ('?script=nowhere.zs', "zeb: cannot read script 'nowhere.zs': 404 File not found"),
            ('?script=bad.zs&headless=1', 'bad.zs:2: '),
        ]
        for query, line in cases:
            with self.subTest(query=query):
                b.open(query)
                shown = b.await_js(
                    'const m = document.getElementById("message");'
                    'return !m.hidden && m.textContent;', 'the message')
                self.assertTrue(shown.startswith(line), shown)
                self.assertEqual(shown.count('\n'), 0, 'one line')
                self.assertTrue(b.js('return document.getElementById("screen").hidden;'))
                self.assertIsNone(b.js('return window.zebFirstPicture;'), 'nothing started')


# Counts the key events the page sees, so a test can show it played without
# a single one.
COUNT_KEYS = '''
    window.zebKeyEvents = 0;
    for (const type of ['keydown', 'keypress', 'keyup']) {
      window.addEventListener(type, () => { window.zebKeyEvents++; }, true);
    }'''

# The browser's gamepads, as the page reads them, replaced by one the test
# holds: a pad of the standard layout, plugged in from the start, whose
# buttons the test holds (fakePad.held) and whose left stick it pushes.
FAKE_PAD = '''
    window.fakePad = {x: 0, y: 0, held: [], reads: 0};
    navigator.getGamepads = function() {
      const p = window.fakePad;
      p.reads++;
      const buttons = [];
      for (let i = 0; i < 17; i++) {
        const pressed = p.held.includes(i);
        buttons.push({pressed: pressed, touched: pressed, value: pressed ? 1 : 0});
      }
      return [{id: 'test pad', index: 0, connected: true, mapping: 'standard',
               timestamp: performance.now(), axes: [p.x, p.y, 0, 0], buttons: buttons}];
    };'''

# HS.DAT in the browser's storage, as the page keeps it (Emscripten's IDBFS:
# the database of the folder /data, one entry a file).
STORE_HIGH_SCORES = '''
    const [bytes, done] = arguments;
    const request = indexedDB.open('/data');
    request.onerror = () => done('cannot open the storage');
    request.onsuccess = () => {
      const store = request.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      const get = store.get('/data/HS.DAT');
      get.onsuccess = () => {
        const entry = get.result;
        entry.contents = new Uint8Array(bytes);
        entry.timestamp = new Date();
        store.put(entry, '/data/HS.DAT').onsuccess = () => done('stored');
      };
    };'''

# The controls of the page's sides that are shown: [side, its box, the
# control's box].
SHOWN_CONTROLS = '''
    const boxes = [];
    for (const pad of document.querySelectorAll('.pad')) {
      const side = pad.getBoundingClientRect().toJSON();
      for (const c of pad.querySelectorAll(
          '[data-zeb-key], [data-zeb-stick], [data-zeb-button], #menu-key')) {
        if (c.getClientRects().length === 0) continue;
        boxes.push([pad.id, side, c.getBoundingClientRect().toJSON()]);
      }
    }
    return boxes;'''

# A high-score table no game can miss (every score -1).
LOW_TABLE = b''.join(b'ZEB\r\n-1 \r\n' for _ in range(5)) + b'\x1a'


def recorded(recording, *events):
    """The recording's lines of these events, without their times."""
    return [line.split(' ', 1)[1] for line in recording.splitlines()
            if len(line.split()) >= 2 and line.split()[1] in events]


class WithoutKeyboard(unittest.TestCase):
    """A player with a touch screen or a gamepad alone: the page's own
    controls type what the game asks for into the keyboard queue, so the
    recording replays on the desktop to the same end, and not one key event
    is sent."""

    def setUp(self):
        self.browser = Browser()
        self.browser.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                            {'source': COUNT_KEYS})
        self.work = tempfile.mkdtemp(prefix='zeb-web-')

    def tearDown(self):
        try:
            self.assertEqual(self.browser.script_errors(), [])
        finally:
            self.browser.quit()
            shutil.rmtree(self.work, ignore_errors=True)

    # ---- the page ----

    def touch_screen(self, width, height):
        b = self.browser
        b.driver.set_window_size(width, height)
        b.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                                 {'enabled': True, 'maxTouchPoints': 5})

    def with_pad(self):
        self.browser.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                            {'source': FAKE_PAD})

    def open(self, query):
        self.browser.open(query)
        self.browser.await_js('return window.zebFirstPicture !== undefined;', 'the picture')

    def stage(self, name):
        return self.browser.js('return document.getElementById("stage").dataset[arguments[0]];',
                               name)

    def await_stage(self, name, value):
        self.browser.await_js(
            'return document.getElementById("stage").dataset[arguments[0]] === arguments[1];',
            '%s %s' % (name, value), name, value)

    def visible(self, selector):
        return self.browser.js(
            'const e = document.querySelector(arguments[0]);'
            'return e !== null && e.getClientRects().length > 0;', selector)

    def await_visible(self, selector, shown=True):
        self.browser.await_js(
            'const e = document.querySelector(arguments[0]);'
            'return (e !== null && e.getClientRects().length > 0) === arguments[1];',
            '%s %s' % (selector, 'shown' if shown else 'gone'), selector, shown)

    def notice(self):
        return self.browser.js('const n = document.getElementById("hint");'
                               'return n.hidden ? "" : n.textContent;')

    def box(self, selector):
        return self.browser.js('return document.querySelector(arguments[0])'
                               '.getBoundingClientRect().toJSON();', selector)

    def centre(self, selector):
        r = self.box(selector)
        return r['left'] + r['width'] / 2, r['top'] + r['height'] / 2

    def touch(self, kind, *points):
        """Fingers (id, x, y) put down, moved or lifted."""
        self.browser.driver.execute_cdp_cmd(
            'Input.dispatchTouchEvent',
            {'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': i} for i, x, y in points]})

    def tap(self, selector):
        self.assertTrue(self.visible(selector), selector + ' is shown')
        x, y = self.centre(selector)
        self.touch('touchStart', (9, x, y))
        self.touch('touchEnd', (9, x, y))

    def tap_key(self, name):
        self.tap('[data-zeb-key="%s"]' % name)

    def press(self, *buttons):
        """The pad's buttons held until the game has looked at the pad a few
        times, then let go as long."""
        b = self.browser
        b.js('fakePad.held = arguments[0]; fakePad.reads = 0;', list(buttons))
        b.await_js('return fakePad.reads >= 3;', 'the pad read')
        b.js('fakePad.held = []; fakePad.reads = 0;')
        b.await_js('return fakePad.reads >= 3;', 'the pad read')

    def seed_high_scores(self, table):
        """HS.DAT for the page, and beside the desktop's replay of it."""
        b = self.browser
        b.open('?headless=1&stop-at=1')  # makes the storage, with the default table
        b.result()
        self.assertEqual(b.driver.execute_async_script(STORE_HIGH_SCORES, list(table)), 'stored')
        os.makedirs(os.path.join(self.work, 'native'))
        with open(os.path.join(self.work, 'native', 'HS.DAT'), 'wb') as f:
            f.write(table)

    def recording(self):
        recording = self.browser.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'const link = document.getElementById("download");'
            'if (link.hidden) done(null);'
            'else fetch(link.href).then(r => r.text()).then(done);')
        self.assertIsNotNone(recording, 'the recording is offered')
        return recording

    def check_replay(self, played, recording):
        """The desktop program replays the page's recording to the same end,
        from the same high scores; and the page heard no key."""
        path = os.path.join(self.work, 'played.zs')
        with open(path, 'w') as f:
            f.write(recording)
        state, screen, _, _ = run_native(self.work, ['--script', path])
        self.assertEqual(played['state'], state)
        self.assertEqual(base64.b64decode(played['screen']), screen)
        self.assertEqual(self.browser.js('return window.zebKeyEvents;'), 0, 'no key events')

    # ---- the tests ----

    def test_the_touch_controls_sit_beside_or_below_the_picture(self):
        # A phone held either way: the controls beside the picture or below
        # it, never over it, each within its side and big enough for a
        # thumb, on every screen, and the picture keeps its place.
        for width, height, where in [(900, 480, 'beside'), (480, 900, 'below')]:
            with self.subTest(window=(width, height)):
                self.touch_screen(width, height)
                self.open('?stop-at=60000')
                self.await_stage('screen', 'instructions')
                picture = self.box('#screen')
                self.assertGreater(picture['width'], 300)
                for step in ['start', 'menu', 'level']:
                    if step == 'menu':
                        self.tap_key('Enter')
                    if step == 'level':
                        self.tap_key('P')
                    self.await_stage('mode', step)
                    self.assertEqual(self.box('#screen'), picture)
                    boxes = self.browser.js(SHOWN_CONTROLS)
                    self.assertGreater(len(boxes), 1)
                    for side_name, side, c in boxes:
                        self.assertGreaterEqual(min(c['width'], c['height']), 44, c)
                        self.assertTrue(side['left'] <= c['left'] and c['right'] <= side['right']
                                        and side['top'] <= c['top']
                                        and c['bottom'] <= side['bottom'], (side, c))
                        if where == 'beside':
                            self.assertTrue(side['right'] <= picture['left'] or
                                            side['left'] >= picture['right'], side_name)
                        else:
                            self.assertGreaterEqual(side['top'], picture['bottom'], side_name)

    def test_a_game_by_touch_alone_replays_on_the_desktop(self):
        b = self.browser
        self.touch_screen(900, 480)
        self.open('')
        self.tap('#record')
        self.await_stage('screen', 'instructions')
        self.tap_key('Enter')  # ends the instructions and the title
        self.await_stage('screen', 'menu')
        # With no pad the page starts under the keyboard: C in the menu
        # switches to the touch stick.
        switched = self.stage('control') == 'keyboard'
        if switched:
            self.tap_key('C')
        self.await_stage('control', 'joystick')
        self.tap_key('P')
        self.await_stage('screen', 'levelPrompt')
        self.assertEqual(self.notice(), 'Tap a level, 1 to 5')
        self.tap_key('1')
        self.await_stage('screen', 'room')
        # Joystick control: the stick and its button, not the keys.
        self.assertTrue(self.visible('[data-zeb-stick]'))
        self.assertTrue(self.visible('[data-zeb-button]'))
        self.assertFalse(self.visible('[data-zeb-key="Right"]'))
        # Run right, the stick pushed past its edge, and jump with a second
        # finger while the first still pushes.
        stick = self.box('[data-zeb-stick]')
        sx, sy = self.centre('[data-zeb-stick]')
        right = stick['right'] + 30
        bx, by = self.centre('[data-zeb-button]')
        self.touch('touchStart', (1, sx, sy))
        self.touch('touchMove', (1, right, sy))
        b.await_js('return window.zebAudio.loud > 0;', 'his footsteps')
        self.touch('touchStart', (1, right, sy), (2, bx, by))
        time.sleep(0.6)  # the button held for some frames
        self.touch('touchEnd', (2, bx, by))
        time.sleep(0.3)
        self.touch('touchEnd', (1, right, sy))
        # The page's menu pauses the game; a tap on the picture beside the
        # menu goes on.
        self.tap('#menu-key')
        self.await_visible('#menu')
        b.await_js('return document.getElementById("paused").hidden;', 'no second note')
        picture = self.box('#screen')
        self.assertLess(picture['left'] + 10, self.box('#menu')['left'])
        self.touch('touchStart', (9, picture['left'] + 10, picture['top'] + 10))
        self.touch('touchEnd', (9, picture['left'] + 10, picture['top'] + 10))
        self.await_visible('#menu', False)
        # Leave: the run ends as Esc in the menu ends it.
        self.tap('#menu-key')
        self.await_visible('#menu')
        self.tap('[data-item="leave"]')
        played = b.result()
        self.assertEqual(played['status'], 0)
        self.assertTrue(self.visible('#end'))
        state = state_of(played['state'])
        self.assertEqual((state['screen'], state['room'], state['controlMode']), ('room', '1', '0'))
        self.assertGreater(float(state['heroX']), 45, 'he ran right')

        recording = self.recording()
        self.assertEqual(recorded(recording, 'key'),
                         ['key Enter'] + (['key C'] if switched else []) + ['key P', 'key 1'])
        devices = recorded(recording, 'stick', 'button')
        # The touch stick stands centred until pushed; the button went down
        # while it was pushed all the way right.
        self.assertEqual(devices[0], 'stick 70 70')
        down = devices.index('button down')
        self.assertEqual([d for d in devices[:down] if d.startswith('stick')][-1], 'stick 255 70')
        self.check_replay(played, recording)

    def test_game_over_and_a_name_typed_on_the_phone_keyboard(self):
        b = self.browser
        self.touch_screen(900, 480)
        self.seed_high_scores(LOW_TABLE)
        # Fast, at level 5 (the robots turn and fire far), so the men go quickly.
        self.open('?speed=1000')
        self.tap('#record')
        self.await_stage('screen', 'instructions')
        self.tap('#screen')  # a tap on the picture goes on as a key does
        self.await_stage('screen', 'menu')
        if self.stage('control') != 'keyboard':
            self.tap_key('C')
        self.await_stage('control', 'keyboard')
        self.tap_key('P')
        self.await_stage('screen', 'levelPrompt')
        self.tap_key('5')
        self.await_stage('screen', 'room')
        # Keyboard control: the keys of play, not the stick.
        self.assertFalse(self.visible('[data-zeb-stick]'))
        for name in ['Left', 'Right', 'Up', 'Down', 'End', 'PgDn', 'Space']:
            self.assertTrue(self.visible('[data-zeb-key="%s"]' % name), name)
        self.tap_key('Right')
        self.tap_key('Space')
        self.await_stage('screen', 'nameEntry')
        self.assertEqual(self.notice(), 'Tap the field to type your name, then Enter')
        # The phone's keyboard types into the field (text, no key events),
        # brought up by a tap on the field or on the picture; the page's
        # Backspace key erases in the field and in the game.
        self.tap('#name-field')
        b.await_js('return document.activeElement.id === "name-field";', 'the field focused')
        b.js('document.activeElement.blur();')
        self.tap('#screen')
        b.await_js('return document.activeElement.id === "name-field";', 'the field focused')
        b.driver.execute_cdp_cmd('Input.insertText', {'text': 'TOUX'})
        self.tap_key('Backspace')
        b.driver.execute_cdp_cmd('Input.insertText', {'text': 'CH'})
        self.assertEqual(b.js('return document.getElementById("name-field").value;'), 'TOUCH')
        self.tap_key('Enter')
        self.await_stage('screen', 'menu')
        self.assertFalse(self.visible('#name-field'))
        self.tap_key('Esc')
        played = b.result()
        state = state_of(played['state'])
        self.assertEqual(state['screen'], 'exit')
        self.assertEqual(state['hiName(1)'], '"TOUCH"')
        self.assertEqual(state['hiScore(1)'], state['score'])
        self.assertEqual(state['hiScore(2)'], '-1')
        recording = self.recording()
        self.assertIn('key Backspace', recorded(recording, 'key'))
        self.check_replay(played, recording)

    def test_a_gamepad_alone_plays_chooses_a_level_and_enters_a_name(self):
        b = self.browser
        self.with_pad()
        self.seed_high_scores(LOW_TABLE)
        self.open('?speed=1000')
        b.driver.find_element(By.ID, 'record').click()
        self.await_stage('screen', 'instructions')
        self.press(1)  # any button goes on, as a key does
        self.await_stage('screen', 'menu')
        if self.stage('control') == 'keyboard':
            # The page's menu offers the game menu's control switch.
            self.press(9)
            self.await_visible('#menu')
            self.press(13)
            self.assertEqual(b.js('return document.querySelector("#menu .selected")'
                                  '.dataset.item;'), 'control')
            self.press(0)
        self.await_stage('control', 'joystick')
        self.press(0)  # the game's own: the button in the menu plays
        self.await_stage('screen', 'levelPrompt')
        self.assertTrue(self.notice().startswith('Level 1 '), self.notice())
        for button in [12, 12, 13, 12]:  # up, up, down, up
            self.press(button)
        self.assertTrue(self.notice().startswith('Level 3 '), self.notice())
        self.press(0)
        self.await_stage('screen', 'room')
        # A walk right and a jump, then the robots win.
        b.js('fakePad.x = 1;')
        self.press(0)
        b.js('fakePad.x = 0;')
        self.await_stage('screen', 'nameEntry')
        self.assertTrue(self.notice().startswith('Letter A '), self.notice())
        # A types A; up to B, right types it; B erases; up to C, A types it;
        # down twice and once more wraps to the last letter, right types it.
        for button in [0, 12, 15, 1, 12, 0, 13, 13, 13, 15]:
            self.press(button)
        self.press(9)  # Start: done
        self.await_stage('screen', 'menu')
        # Start opens the page's menu; up from its first item is Leave.
        self.press(9)
        self.await_visible('#menu')
        self.press(12)
        self.assertEqual(b.js('return document.querySelector("#menu .selected").dataset.item;'),
                         'leave')
        self.press(0)
        played = b.result()
        self.assertEqual(played['status'], 0)
        self.assertTrue(self.visible('#end'))
        state = state_of(played['state'])
        self.assertEqual((state['screen'], state['level'], state['hiName(1)']),
                         ('menu', '3', '"AC!"'))
        self.assertEqual(state['hiScore(1)'], state['score'])
        recording = self.recording()
        self.assertEqual(recorded(recording, 'key'),
                         ['key Enter', 'key 3', 'key A', 'key B', 'key Backspace', 'key C',
                          'key !', 'key Enter'])
        self.check_replay(played, recording)

    def test_a_click_ends_a_pause_and_a_replay_takes_nothing_from_the_page(self):
        b = self.browser
        self.open('')
        b.keys('x')
        b.keys(Keys.PAUSE)
        self.await_visible('#paused')
        b.driver.find_element(By.ID, 'screen').click()
        self.await_visible('#paused', False)
        b.keys('s', Keys.ESCAPE)
        state = state_of(b.result()['state'])
        self.assertEqual((state['screen'], state['soundOn']), ('exit', '-2'))
        # A replay in real time, a touch screen and a pad at hand: no
        # controls are offered, and the pad's buttons never reach the game.
        self.with_pad()
        self.touch_screen(900, 480)
        self.open('?script=room1-complete.zs&stop-at=4000&speed=1000')
        self.await_stage('screen', 'room')
        self.assertFalse(self.visible('.pad'))
        b.js('fakePad.held = [0, 1, 9, 12];')
        played = b.result()
        state, _, _, _ = run_native(self.work, [
            '--script', os.path.join(ARGS.source, 'tests', 'golden', 'room1-complete.zs'),
            '--stop-at', '4000'])
        self.assertEqual(played['state'], state)


class Offline(unittest.TestCase):
    """The page as an installed app: kept by its service worker after one
    visit and played with the network gone; a new build taken whole at the
    next start, never while the page is open; installable."""

    def setUp(self):
        self.site = OwnSite()
        self.browser = Browser()

    def tearDown(self):
        try:
            self.assertEqual(self.browser.script_errors(), [])
        finally:
            self.browser.quit()
            self.site.remove()

    def test_after_one_visit_the_page_plays_with_the_network_gone(self):
        b = self.browser
        replay = self.site.page('?script=room1-complete.zs&headless=1&stop-at=21000')
        b.driver.get(replay)
        online = b.result()
        await_controlled(b)
        # The address's recording is kept beside the site.
        b.await_js('return (async () => {'
                   '  for (const key of await caches.keys()) {'
                   '    if (await (await caches.open(key)).match("room1-complete.zs")) return true;'
                   '  }'
                   '  return false;'
                   '})();', 'the recording kept')
        self.site.stop()
        b.driver.get(replay)
        offline = b.result()
        self.assertEqual(offline['status'], 0)
        self.assertEqual(offline['state'], online['state'])
        self.assertEqual(offline['screen'], online['screen'])
        # A game: the instructions, and a key on to the title and the menu.
        b.driver.get(self.site.page())
        await_screen(b, 'instructions')
        b.keys('x')
        await_screen(b, 'menu')
        self.assertIsNone(shown(b, 'failure'))

    def test_a_new_build_is_taken_at_the_next_start_and_never_while_the_page_is_open(self):
        b = self.browser
        first = self.site.version()
        b.driver.get(self.site.page())
        await_controlled(b)
        b.keys('x')
        await_screen(b, 'menu')
        marked = '<meta name="zeb-build" content="%s">'
        build = 'return (document.querySelector("meta[name=zeb-build]") || {}).content || "";'
        kept_builds = ('return (async () => (await caches.keys())'
                       '  .filter(k => / build /.test(k)).map(k => k.split(" ").pop()))();')

        # A new build on the server, with nothing asked in between: the open
        # page plays on with its own, and the next start takes the new one.
        second = self.site.rebuild(lambda text: text.replace('<title>', marked % 'two' + '<title>'))
        self.assertNotEqual(second, first)
        b.keys('p')
        await_screen(b, 'levelPrompt')
        self.assertEqual(b.js(build), '')
        b.driver.refresh()
        await_screen(b, 'instructions')
        self.assertEqual(b.js(build), 'two')
        self.assertEqual(b.js(kept_builds), [second])

        # Another build, fetched while a game goes on (as a browser looks
        # for one now and then): it waits, the game and its files stay the
        # old build's, and the next start takes it whole.
        b.keys('x', 'p')
        await_screen(b, 'levelPrompt')
        third = self.site.rebuild(lambda text: text.replace(marked % 'two', marked % 'three'))
        b.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => done());')
        b.await_js('return navigator.serviceWorker.getRegistration().then(r => !!r.waiting);',
                   'the new build installed, waiting')
        self.assertEqual(b.js(build), 'two')
        self.assertIn(marked % 'two', fetch_text(b, 'index.html'), 'the files of the open page')
        b.keys('1')
        await_screen(b, 'room')
        b.driver.refresh()
        await_screen(b, 'instructions')
        self.assertEqual(b.js(build), 'three')
        self.assertEqual(b.js(kept_builds), [third])
        for name in ['index.html', 'zeb.js', 'manifest.json']:
            self.assertEqual(fetch_text(b, name), read(os.path.join(self.site.root, name)), name)

    def test_the_page_can_be_installed_and_shared(self):
        b = self.browser
        b.driver.get(self.site.page())
        await_controlled(b)
        self.assertEqual(b.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {}),
                         {'installabilityErrors': []})
        manifest = b.driver.execute_cdp_cmd('Page.getAppManifest', {})
        self.assertEqual(manifest['errors'], [])
        data = json.loads(manifest['data'])
        self.assertEqual((data['name'], data['short_name']), ('Zeb', 'Zeb'))
        self.assertIn(data['display'], ('fullscreen', 'standalone'))
        self.assertEqual(data['orientation'], 'landscape')
        self.assertTrue(data['description'])
        self.assertEqual((data['theme_color'], data['background_color']), ('#000000', '#000000'))
        icons = {(i['sizes'], i.get('purpose', 'any')): i['src'] for i in data['icons']}
        self.assertEqual(set(icons), {('192x192', 'any'), ('512x512', 'any'),
                                      ('512x512', 'maskable')})
        head = b.js('const named = s => (document.querySelector(s) || {}).content;'
                    'return {theme: named("meta[name=theme-color]"),'
                    '        description: named("meta[name=description]"),'
                    '        image: named("meta[property=\'og:image\']"),'
                    '        title: named("meta[property=\'og:title\']"),'
                    '        icon: document.querySelector("link[rel=icon]").href};')
        self.assertEqual(head['theme'], '#000000')
        self.assertTrue(head['description'] and head['title'])
        # Every picture the page names is there, a PNG of its size.
        pictures = [(icons[key], int(key[0].split('x')[0])) for key in icons]
        pictures += [(head['image'], None), (head['icon'], 32)]
        for src, size in pictures:
            with self.subTest(picture=src):
                data = b.driver.execute_async_script(
                    'const done = arguments[arguments.length - 1];'
                    'fetch(arguments[0]).then(r => r.arrayBuffer()).then(b => {'
                    '  let s = ""; for (const c of new Uint8Array(b)) s += String.fromCharCode(c);'
                    '  done(btoa(s)); });', src)
                width, height, _ = png_pixels(base64.b64decode(data))
                if size is not None:
                    self.assertEqual((width, height), (size, size))


class Recordings(unittest.TestCase):
    """Replays and recordings that never strand the player: a picked file is
    checked before anything stops, a game in progress is asked about, a
    replay says what plays and stops, its end page goes on; every game over
    offers the recording so far."""

    def setUp(self):
        self.browser = Browser()
        self.work = tempfile.mkdtemp(prefix='zeb-web-')

    def tearDown(self):
        try:
            self.assertEqual(self.browser.script_errors(), [])
        finally:
            self.browser.quit()
            shutil.rmtree(self.work, ignore_errors=True)

    def play_room_one(self, query):
        b = self.browser
        b.open(query)
        await_screen(b, 'instructions')
        # Keyboard control (C from the joystick start), play at level 1.
        b.keys('x', 'c', 'p', '1')
        await_screen(b, 'room')

    def test_a_bad_recording_picked_during_a_game_leaves_the_game_as_it_was(self):
        b = self.browser
        self.play_room_one('?stop-at=30000&control=joystick')
        cases = [('bad-event.zs', '0 key P\n10 jump\n'),
                 ('bad-time.zs', '# going back\n100 key P\n50 key Q\n'),
                 ('bad-key.zs', 'frame-ms 35\n0 key NoSuchKey\n')]
        for name, text in cases:
            with self.subTest(recording=name):
                path = os.path.join(self.work, name)
                with open(path, 'w') as f:
                    f.write(text)
                pick_file(b, path)
                said = await_shown(b, 'notice', 'the problem')
                self.assertIn(native_problem(path), said)
                self.assertIsNone(shown(b, 'ask'))
                self.assertIsNone(shown(b, 'replaying'))
                b.driver.find_element(By.ID, 'notice-close').click()
        # The game went on as it was: Zeb walks right in room 1.
        self.assertIsNone(b.js('return window.zebResult;'))
        b.keys(Keys.ARROW_RIGHT)
        state = state_of(b.result()['state'])
        self.assertEqual((state['screen'], state['room']), ('room', '1'))
        self.assertGreater(float(state['heroX']), 45, 'he walked right')

    def test_a_good_recording_asks_first_plays_as_on_the_desktop_and_its_end_page_goes_on(self):
        b = self.browser
        path = os.path.join(ARGS.source, 'tests', 'web', 'no-stop.zs')
        state, screen, _, _ = run_native(self.work, ['--script', path])
        self.play_room_one('?control=joystick')

        # A game in progress: the page asks, and the game goes on if the
        # player says so.
        pick_file(b, path)
        self.assertIn('no-stop.zs', await_shown(b, 'ask', 'the question'))
        b.driver.find_element(By.ID, 'ask-no').click()
        self.assertIsNone(shown(b, 'ask'))
        b.keys(Keys.ARROW_RIGHT)  # the key that ends the page's hold
        b.await_js('return document.getElementById("paused").hidden;', 'the game going on')
        self.assertIsNone(b.js('return window.zebResult;'))
        self.assertEqual(b.js('return document.documentElement.dataset.zebScreen;'), 'room')

        # Watched: it plays to the desktop's end, says so, and ends on the
        # end page; watch again plays it again.
        pick_file(b, path)
        await_shown(b, 'ask', 'the question')
        b.driver.find_element(By.ID, 'ask-yes').click()
        self.assertIn('no-stop.zs', await_shown(b, 'replaying', 'the replay\'s bar'))
        for watching in ['first', 'again']:
            with self.subTest(watching=watching):
                page = b.result()
                self.assertEqual(page['state'], state)
                self.assertEqual(base64.b64decode(page['screen']), screen)
                self.assertIn('no-stop.zs', await_shown(b, 'replay-end', 'the end page'))
                self.assertIsNone(shown(b, 'replaying'))
                if watching == 'first':
                    b.driver.find_element(By.ID, 'watch-again').click()
                    self.assertIsNone(shown(b, 'replay-end'))

        # From the end page to a game of the player's own.
        for button, screen_name in [('replay-play', 'levelPrompt'), ('replay-menu', 'menu')]:
            with self.subTest(button=button):
                await_shown(b, 'replay-end', 'the end page')
                b.driver.find_element(By.ID, button).click()
                await_screen(b, screen_name)
                self.assertIsNone(shown(b, 'replay-end'))
                if button == 'replay-play':
                    # At the level prompt a game is in progress: asked again.
                    pick_file(b, path)
                    await_shown(b, 'ask', 'the question')
                    b.driver.find_element(By.ID, 'ask-yes').click()
                    b.result()

    def test_a_replay_from_the_address_shows_its_name_and_clock_and_stops(self):
        b = self.browser
        b.open('?script=room1-complete.zs')
        bar = await_shown(b, 'replaying', 'the replay\'s bar')
        self.assertIn('room1-complete.zs', bar)
        last = read(os.path.join(ARGS.source, 'tests', 'golden', 'room1-complete.zs'))
        end = int(float(last.strip().splitlines()[-1].split()[0]) // 1000)
        total = '%d:%02d' % (end // 60, end % 60)
        # The clock is drawn; its words are the canvas's label.
        clock = 'document.getElementById("replay-clock").getAttribute("aria-label")'
        b.await_js('return / \\/ \\d:\\d\\d$/.test(%s);' % clock, 'the recording\'s length')
        self.assertRegex(b.js('return %s;' % clock), r'^0:\d\d / ' + total + '$')
        b.await_js('return /^0:0[2-9]/.test(%s);' % clock, 'the clock going')
        b.driver.find_element(By.ID, 'replay-stop').click()
        self.assertIn('stopped at 0:0', await_shown(b, 'replay-end', 'the end page'))
        self.assertIsNone(shown(b, 'replaying'))
        self.assertIsNone(b.js('return window.zebResult;'), 'stopped by the player')
        # Play: a game of the player's own, and the address no longer replays.
        b.driver.find_element(By.ID, 'replay-play').click()
        await_screen(b, 'levelPrompt')
        self.assertNotIn('script', b.js('return location.search;'))

    def test_every_game_over_offers_the_recording_so_far(self):
        b = self.browser
        # Zeb standing still runs out of oxygen three times; at ten times
        # the pace that is half a minute.
        b.open('?speed=1000')
        await_screen(b, 'instructions')
        b.driver.find_element(By.ID, 'record').click()
        b.keys('x', 'c', 'p', '1')
        said = b.await_js('const n = document.getElementById("notice");'
                          'return !n.hidden && n.innerText.includes("Game over") && n.innerText;',
                          'the game over\'s notice')
        self.assertIn('0 points', said)
        offer = b.js('const a = document.getElementById("download");'
                     'return a.hidden ? null : [a.href, a.download];')
        self.assertIsNotNone(offer, 'offered under the picture too')
        self.assertRegex(offer[1], r'^zeb-\d{4}-\d\d-\d\d-\d{6}-0\.zs$')
        self.assertEqual(b.js('return document.getElementById("notice-link").download;'), offer[1])
        recording = fetch_text(b, offer[0])
        path = os.path.join(self.work, offer[1])
        with open(path, 'w') as f:
            f.write(recording)
        state = state_of(run_native(self.work, ['--script', path])[0])
        self.assertEqual((state['screen'], state['lives'], state['score']), ('gameOver', '0', '0'))

        # Esc in the menu: the end page offers a new game and the whole
        # run's recording, which takes the game over's place.
        await_screen(b, 'menu')
        b.keys(Keys.ESCAPE)
        await_shown(b, 'end', 'the end page')
        link = b.js('const a = document.getElementById("end-recording");'
                    'return a.hidden ? null : [a.href, a.download];')
        self.assertIsNotNone(link)
        self.assertRegex(link[1], r'^zeb-\d{4}-\d\d-\d\d-\d{6}\.zs$')
        self.assertEqual(b.js('return document.getElementById("download").download;'), link[1])
        whole = fetch_text(b, link[0])
        # The game over's recording, its stop line aside, begins the whole run's.
        self.assertTrue(whole.startswith(recording[:recording.rindex('\n', 0, -1) + 1]), whole)
        with open(path, 'w') as f:
            f.write(whole)
        state = state_of(run_native(self.work, ['--script', path])[0])
        self.assertEqual(state['screen'], 'exit')
        b.driver.find_element(By.ID, 'again').click()
        await_screen(b, 'instructions')
        self.assertIsNone(shown(b, 'download'), 'a new game, no old recording')


def await_files(folder, count):
    """The names of the files of `folder` once it holds `count` finished
    downloads, sorted."""
    deadline = time.monotonic() + PATIENCE
    while True:
        names = sorted(n for n in os.listdir(folder) if not n.endswith('.crdownload'))
        if len(names) >= count or time.monotonic() > deadline:
            return names
        time.sleep(0.1)


class Settings(unittest.TestCase):
    """The settings panel, kept for the site in the browser; a bound key
    plays; the screenshot saves the desktop's two pictures."""

    def setUp(self):
        self.browser = Browser()
        self.work = tempfile.mkdtemp(prefix='zeb-web-')

    def tearDown(self):
        try:
            self.assertEqual(self.browser.script_errors(), [])
        finally:
            self.browser.quit()
            shutil.rmtree(self.work, ignore_errors=True)

    def settings_shown(self):
        return self.browser.js('const v = id => document.getElementById(id);'
                               'return {volume: v("set-volume").value, mute: v("set-mute").checked,'
                               '        square: v("set-aspect-square").checked,'
                               '        control: v("set-control").value, keys: v("set-keys").value};')

    def test_settings_survive_a_reload_and_a_bound_key_moves_zeb(self):
        b = self.browser
        # Zeb walks right to the wall and back; at 12000 he is still right
        # of where he starts whenever the key came.
        b.open('?stop-at=12000')
        await_screen(b, 'instructions')
        b.driver.find_element(By.ID, 'record').click()
        b.driver.find_element(By.ID, 'open-settings').click()
        await_shown(b, 'settings', 'the settings')
        b.js('const v = document.getElementById("set-volume"); v.value = 40;'
             'v.dispatchEvent(new Event("input"));')
        b.driver.find_element(By.ID, 'set-mute').click()
        b.driver.find_element(By.ID, 'set-aspect-square').click()
        Select(b.driver.find_element(By.ID, 'set-control')).select_by_value('joystick')
        keys = b.driver.find_element(By.ID, 'set-keys')
        keys.click()
        keys.send_keys('key D = Right\nkey Q = Nowhere\nkey Frob = Up\n')
        # A key pressed to be bound is named as zeb.conf names it.
        b.driver.find_element(By.ID, 'set-key-press').click()
        b.keys(Keys.NUMPAD8)
        keys.send_keys('Up')
        problems = await_shown(b, 'set-key-problems', 'the lines that bind nothing')
        self.assertEqual(problems.splitlines(), [
            "line 2: 'Nowhere' is not a PC key (Up, Space, Enter, A, ...)",
            "line 3: no key is called 'Frob'"])
        wanted = {'volume': '40', 'mute': True, 'square': True, 'control': 'joystick',
                  'keys': 'key D = Right\nkey Q = Nowhere\nkey Frob = Up\nkey Keypad 8 = Up'}
        self.assertEqual(self.settings_shown(), wanted)
        b.driver.find_element(By.ID, 'settings-done').click()
        self.assertIsNone(shown(b, 'settings'))
        picture_shape = ('const s = document.getElementById("screen").style;'
                         'return parseFloat(s.width) / parseFloat(s.height);')
        self.assertAlmostEqual(b.js(picture_shape), 1.6, places=2)

        b.driver.refresh()
        await_screen(b, 'instructions')
        self.assertAlmostEqual(b.js(picture_shape), 1.6, places=2)
        self.assertTrue(b.js('return document.getElementById("record").checked;'))
        b.driver.find_element(By.ID, 'open-settings').click()
        await_shown(b, 'settings', 'the settings')
        self.assertEqual(self.settings_shown(), wanted)
        b.keys(Keys.ESCAPE)
        self.assertIsNone(shown(b, 'settings'))
        # The panel's Esc is the page's; the game was held until a key.
        # Then keyboard control, level 1, and D walks right.
        b.keys('x')
        b.await_js('return document.getElementById("paused").hidden;', 'the game going on')
        b.keys('x', 'c', 'p', '1')
        await_screen(b, 'room')
        b.keys('d')
        state = state_of(b.result()['state'])
        self.assertEqual(state['screen'], 'room')
        self.assertGreater(float(state['heroX']), 45, 'he walked right')
        recording = fetch_text(b, b.js('return document.getElementById("download").href;'))
        self.assertIn(' key Right\n', recording)
        self.assertNotIn(' key d\n', recording, 'the game saw the PC key D is bound to')

    def test_the_screenshot_saves_the_desktops_two_pictures(self):
        b = self.browser
        downloads = os.path.join(self.work, 'downloads')
        os.makedirs(downloads)
        b.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                 {'behavior': 'allow', 'downloadPath': downloads})
        golden = os.path.join(ARGS.source, 'tests', 'golden', 'room1-complete.zs')
        cases = [('the text page', '?headless=1&stop-at=1000', ['--stop-at', '1000']),
                 ('room 1', '?script=room1-complete.zs&headless=1&stop-at=21000',
                  ['--script', golden, '--stop-at', '21000'])]
        for what, query, native in cases:
            with self.subTest(picture=what):
                for name in os.listdir(downloads):
                    os.remove(os.path.join(downloads, name))
                b.open(query)
                b.result()
                shot = os.path.join(self.work, 'shot.png')
                subprocess.run([ARGS.zeb, '--headless', '--screenshot', shot] + native,
                               cwd=self.work, check=True, timeout=PATIENCE)
                b.driver.find_element(By.ID, 'shot').click()
                saved = await_files(downloads, 2)
                self.assertEqual(len(saved), 2, saved)
                self.assertRegex(saved[0], r'^zeb-\d{4}-\d\d-\d\d-\d{6}-4x3\.png$')
                self.assertEqual(saved[1], saved[0].replace('-4x3', ''))
                self.assertEqual(png_rgb(os.path.join(downloads, saved[1])), png_rgb(shot))
                self.assertEqual(png_rgb(os.path.join(downloads, saved[0])),
                                 png_rgb(shot.replace('.png', '-4x3.png')))
        # Shift+F12 takes them too.
        for name in os.listdir(downloads):
            os.remove(os.path.join(downloads, name))
        ActionChains(b.driver).key_down(Keys.SHIFT).send_keys(Keys.F12).key_up(Keys.SHIFT).perform()
        self.assertEqual(len(await_files(downloads, 2)), 2)


class Failures(unittest.TestCase):
    """The page never shows a black page: a loading sign until the first
    picture, and one plain sentence with what to do when it cannot play."""

    def setUp(self):
        self.browser = Browser()
        self.sites = []

    def tearDown(self):
        try:
            self.browser.quit()
        finally:
            for site in self.sites:
                site.remove()

    def test_a_loading_sign_from_the_first_paint_to_the_first_picture(self):
        b = self.browser
        b.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': (
            'document.addEventListener("DOMContentLoaded", () => {'
            '  const sign = document.getElementById("loading");'
            '  window.signAtStart = !sign.hidden && sign.offsetParent !== null && sign.innerText;'
            '});')})
        b.open('')
        await_screen(b, 'instructions')
        b.await_js('return window.zebFirstPicture !== undefined;', 'the first picture')
        self.assertIn('loading Zeb', b.js('return window.signAtStart;'))
        self.assertIsNone(shown(b, 'loading'))
        self.assertEqual(b.script_errors(), [])

    def test_each_way_the_page_cannot_play_says_so_and_what_to_do(self):
        b = self.browser
        cases = [
            ('no WebAssembly', 'delete window.WebAssembly;', (),
             'has no WebAssembly: open the page in a current'),
            ('zeb.wasm not there', '', ('zeb.wasm',),
             'could not be downloaded: check the connection and reload the page'),
            ('zeb.js not there', '', ('zeb.js',),
             'could not be downloaded: check the connection and reload the page'),
            ('the canvas fails under the game',
             'CanvasRenderingContext2D.prototype.putImageData = function() {'
             '  throw new Error("the canvas is gone");'
             '};', (), 'stopped because of a problem in this browser: reload the page'),
        ]
        for what, script, leave_out, sentence in cases:
            with self.subTest(case=what):
                site = OwnSite(leave_out)
                self.sites.append(site)
                added = None
                if script:
                    added = b.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                                     {'source': script})['identifier']
                b.driver.get(site.page())
                said = await_shown(b, 'failure', 'the sentence')
                self.assertIn(sentence, said)
                self.assertIn('Reload the page', said)
                for hidden in ['loading', 'screen', 'message']:
                    self.assertIsNone(shown(b, hidden), hidden)
                if added is not None:
                    b.driver.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument',
                                             {'identifier': added})
                b.script_errors()  # the browser's own lines about the failure

    def test_a_browser_that_keeps_nothing_says_so_and_plays(self):
        b = self.browser
        b.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': (
            'for (const name of ["indexedDB", "localStorage"]) {'
            '  Object.defineProperty(window, name, {get() {'
            '    throw new DOMException("The page may keep nothing.", "SecurityError");'
            '  }});'
            '}')})
        b.open('')
        said = await_shown(b, 'notice', 'the notice')
        self.assertIn('keeps nothing for this page, so high scores and settings will not be kept',
                      said)
        await_screen(b, 'instructions')
        b.keys('x')
        await_screen(b, 'menu')
        self.assertEqual(b.script_errors(), [])


def main():
    global ARGS, SERVER, SERVER_ROOT
    # Stopped from outside (a timeout): the server and the browsers still go.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True, help='the built site (build-web/site)')
    parser.add_argument('--zeb', required=True, help='the desktop program, for its dumps')
    parser.add_argument('--source', required=True, help='the repository')
    parser.add_argument('--cmake', default='cmake',
                        help="cmake, which writes a new build's service worker")
    ARGS, rest = parser.parse_known_args()
    ARGS.zeb = os.path.abspath(ARGS.zeb)
    ARGS.source = os.path.abspath(ARGS.source)
    for path in [ARGS.site + '/index.html', ARGS.site + '/zeb.js', ARGS.site + '/zeb.wasm',
                 ARGS.site + '/sw.js']:
        if not os.path.exists(path):
            sys.exit('page_test: %s is missing: build the site (scripts/zeb web --build-only)' % path)
    # The site as it is built, with the recordings beside it.
    root = tempfile.mkdtemp(prefix='zeb-site-')
    try:
        for name in os.listdir(ARGS.site):
            shutil.copy(os.path.join(ARGS.site, name), root)
        for folder in ['golden', 'web']:
            for name in os.listdir(os.path.join(ARGS.source, 'tests', folder)):
                if name.endswith('.zs'):
                    shutil.copy(os.path.join(ARGS.source, 'tests', folder, name), root)
        with open(os.path.join(root, 'bad.zs'), 'w') as f:
            f.write('0 key P\n10 jump\n')
        # Starts under the joystick and switches to the keyboard and back in the menu.
        with open(os.path.join(root, 'control.zs'), 'w') as f:
            f.write('control joystick\n0 key x\n0 key C\n0 key C\n100 stop\n')
        SERVER_ROOT = root
        SERVER = start_server(root)
        try:
            program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        finally:
            stop_process(SERVER[0])
    finally:
        shutil.rmtree(root, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
