#!/usr/bin/env python3
"""zeb.exe under Wine, held to the Linux program: the same run gives the
same bytes and the same answers on both.

  wine_test.py --wine build-win/wine/run --exe build-win/zeb.exe
               --linux-zeb build/zeb --source . [--zip ZIP --icon ICO
               --desktop-start EXE --objdump OBJDUMP] GROUP

GROUP is one of Replays, HighScores, CommandLine, Desktop, Window, Package
(ctest runs each as Windows.GROUP). Every run of either program is in a
fresh folder of its own, with its input files copied in under the same
names, so that anything a program writes (a line naming a file, HS.DAT)
can be compared byte for byte.
"""

import argparse
import concurrent.futures
import glob
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

ARGS = None
# A run of either program never takes long; a busy machine starting Wine
# for the first time may take a while.
TIMEOUT = 180
# The script that ends room 1 and then every man in room 2 with a score the
# default table takes (WEB enters it).
HIGH_SCORE = 'tests/web/high-score.zs'
RUN = ['--headless', '--dump-state', 'state.txt', '--dump-screen', 'screen.pgm',
       '--sound-log', 'sound.txt']


def source(path):
    return os.path.join(ARGS.source, path)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode())


class Run:
    """One run of one program: its exit status, output, and every file left
    in its folder, by name."""

    def __init__(self, folder, status, out, err):
        self.folder = folder
        self.status = status
        self.out = out
        self.err = err
        self.files = {}
        for top, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(top, name)
                self.files[os.path.relpath(path, folder)] = read(path)

    def __repr__(self):
        return 'status %d, stdout %r, stderr %r' % (self.status, self.out[:300], self.err[:300])


def linux_command(args):
    return [ARGS.linux_zeb] + args


def windows_command(args):
    return [ARGS.wine, ARGS.exe] + args


def run_in(command, folder, env=None):
    environment = dict(os.environ)
    # No display: a headless run needs none, and Wine opens none.
    environment.pop('DISPLAY', None)
    environment.update(env or {})
    p = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=TIMEOUT, env=environment)
    return Run(folder, p.returncode, p.stdout, p.stderr)


def both(args, files=None, prepare=None):
    """The Linux program and zeb.exe, each run with `args` in a fresh folder
    holding `files` ({name: bytes}), after prepare(folder) when given."""
    def one(command):
        folder = tempfile.mkdtemp(prefix='zeb-wine-', dir=WORK)
        for name, data in (files or {}).items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)) or folder, exist_ok=True)
            write(os.path.join(folder, name), data)
        if prepare:
            prepare(folder)
        return run_in(command(args), folder)
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        linux = pool.submit(one, linux_command)
        windows = pool.submit(one, windows_command)
        return linux.result(), windows.result()


def default_table():
    """HS.DAT as the game makes it when there is none."""
    folder = tempfile.mkdtemp(prefix='zeb-wine-', dir=WORK)
    r = run_in(linux_command(['--headless', '--stop-at', '1']), folder)
    assert r.status == 0, r
    return r.files['HS.DAT']


class Same:
    def assertSameRun(self, linux, windows, status):
        """Both ended with `status`, said the same and left the same files."""
        self.assertEqual(linux.status, status, 'Linux: %r' % linux)
        self.assertEqual(windows.status, status, 'Windows: %r' % windows)
        self.assertEqual(windows.out, linux.out, 'standard output')
        self.assertEqual(windows.err, linux.err, 'standard error')
        self.assertEqual(sorted(windows.files), sorted(linux.files), 'the files left')
        for name in linux.files:
            self.assertEqual(windows.files[name], linux.files[name], name + ' differs')


class Replays(unittest.TestCase, Same):
    """Every golden recording replayed: the state and screen dumps, the
    sound log, the recording of the replay, both screenshots and HS.DAT."""

    def test_golden_runs_give_the_same_bytes(self):
        scripts = sorted(glob.glob(source('tests/golden/*.zs'))) + [source(HIGH_SCORE)]
        self.assertGreaterEqual(len(scripts), 5)
        args = RUN + ['--script', 'run.zs', '--record', 'record.zs', '--screenshot', 'shot.png']
        with concurrent.futures.ThreadPoolExecutor(3) as pool:
            runs = {s: pool.submit(both, args, {'run.zs': read(s)}) for s in scripts}
        for script, future in runs.items():
            with self.subTest(script=os.path.basename(script)):
                linux, windows = future.result()
                self.assertSameRun(linux, windows, 0)
                for name in ['state.txt', 'screen.pgm', 'sound.txt', 'record.zs', 'shot.png',
                             'shot-4x3.png', 'HS.DAT']:
                    self.assertIn(name, windows.files)
                self.assertNotIn(b'\r', windows.files['state.txt'] + windows.files['record.zs'])


class HighScores(unittest.TestCase, Same):
    """HS.DAT kept as on Linux: replaced whole by a new score (where
    rename() would refuse to), a read-only one left alone, a damaged one
    kept aside, and folders of any name made for it."""

    def setUp(self):
        self.table = default_table()
        self.play = {'run.zs': read(source(HIGH_SCORE))}
        self.args = RUN + ['--script', 'run.zs']

    def test_a_new_score_replaces_the_existing_table(self):
        linux, windows = both(self.args, dict(self.play, **{'HS.DAT': self.table}))
        self.assertSameRun(linux, windows, 0)
        self.assertIn(b'WEB', windows.files['HS.DAT'])
        self.assertNotEqual(windows.files['HS.DAT'], self.table)
        # Nothing beside it: the new table was moved over the old one.
        self.assertEqual(sorted(n for n in windows.files if n.startswith('HS.DAT')), ['HS.DAT'])

    def test_a_read_only_table_stays_as_it_is(self):
        def read_only(folder):
            os.chmod(os.path.join(folder, 'HS.DAT'), 0o444)
        linux, windows = both(self.args, dict(self.play, **{'HS.DAT': self.table}), read_only)
        self.assertSameRun(linux, windows, 0)
        self.assertEqual(windows.files['HS.DAT'], self.table)
        self.assertIn(b'HS.DAT', windows.err)

    def test_a_damaged_table_is_kept_aside_and_replaced(self):
        damaged = b'"ZEB",12\r\nnot a table\r\n'
        files = {'run.zs': b'0 stop\n', 'HS.DAT': damaged, 'HS.DAT.damaged': b'earlier\n'}
        linux, windows = both(RUN + ['--script', 'run.zs'], files)
        self.assertSameRun(linux, windows, 0)
        self.assertEqual(windows.files['HS.DAT.damaged'], b'earlier\n')
        self.assertEqual(windows.files['HS.DAT.damaged.1'], damaged)
        self.assertEqual(windows.files['HS.DAT'], self.table)
        self.assertIn(b'HS.DAT.damaged.1', windows.err)

    def test_the_data_folder_is_made_whatever_its_name(self):
        for folder in ['scores/deep/er', 'Z\u00e9bulon \u0417\u0435\u0431', 'trailing/']:
            with self.subTest(folder=folder):
                linux, windows = both(self.args + ['--data-dir', folder], self.play)
                self.assertSameRun(linux, windows, 0)
                kept = os.path.join(folder, 'HS.DAT')
                self.assertIn(os.path.normpath(kept), windows.files)


class CommandLine(unittest.TestCase, Same):
    """The same answers to the same command lines: --help, --version, the
    problems and their exit statuses, file names in UTF-8, a recording that
    replaces a file, and --record refused for the file --script plays
    however it is named."""

    def test_answers_and_statuses_are_linux_ones(self):
        script = b'frame-ms 35\n0 key C\n100 key Esc\n'
        cases = [
            (['--help'], 0),
            (['--version'], 0),
            (['-h'], 0),
            (['--bogus'], 2),
            (['--speed', '5'], 2),
            (['--scale'], 2),
            (['--headless'], 2),
            (['--data-dir', 'a', '--user-data'], 2),
            (['--headless', '--script', 'missing.zs'], 2),
            (['--headless', '--script', 'bad.zs'], 2),
            (['--headless', '--script', 'folder'], 2),
            (['--headless', '--stop-at', '100', '--dump-state', 'nowhere/state.txt'], 1),
            (['--headless', '--mono', '--stop-at', '100000', '--dump-state', 'state.txt'], 1),
            (['--headless', '--script', 'run.zs', '--record', './run.zs'], 2),
            (['--headless', '--script', 'run.zs', '--record', 'link.zs'], 2),
            (['--headless', '--script', 'run.zs', '--dump-state', 'folder'], 1),
            (RUN + ['--script', 'run.zs', '--stop-at', '5000'], 0),
        ]

        def prepare(folder):
            os.mkdir(os.path.join(folder, 'folder'))
            os.link(os.path.join(folder, 'run.zs'), os.path.join(folder, 'link.zs'))
        files = {'run.zs': script, 'bad.zs': b'frame-ms 35\n10 jump\n'}
        with concurrent.futures.ThreadPoolExecutor(3) as pool:
            runs = [(args, status, pool.submit(both, args, files, prepare))
                    for args, status in cases]
        for args, status, future in runs:
            with self.subTest(args=' '.join(args)):
                linux, windows = future.result()
                self.assertSameRun(linux, windows, status)
                if status == 2:
                    self.assertEqual(windows.err.count(b'\n'), 1, 'one line names the problem')

    def test_a_recording_replaces_the_file_it_names_when_the_run_ends(self):
        script = read(source('tests/golden/room1-complete.zs'))
        files = {'run.zs': script, 'record.zs': b'an old recording\n'}
        linux, windows = both(RUN + ['--script', 'run.zs', '--record', 'record.zs'], files)
        self.assertSameRun(linux, windows, 0)
        self.assertNotEqual(windows.files['record.zs'], b'an old recording\n')

    def test_file_names_are_utf8(self):
        files = {'\u00e9t\u00e9 \u0437\u0438\u043c\u0430.zs': b'frame-ms 35\n0 key C\n2000 stop\n'}
        args = ['--headless', '--script', '\u00e9t\u00e9 \u0437\u0438\u043c\u0430.zs',
                '--dump-state', '\u00e9tat.txt', '--record', '\u65e5\u672c.zs',
                '--screenshot', '\u043a\u0430\u0434\u0440.png']
        linux, windows = both(args, files)
        self.assertSameRun(linux, windows, 0)
        for name in ['\u00e9tat.txt', '\u65e5\u672c.zs', '\u043a\u0430\u0434\u0440.png',
                     '\u043a\u0430\u0434\u0440-4x3.png']:
            self.assertIn(name, windows.files)
        # A problem names the file as it was given.
        linux, windows = both(['--headless', '--script', '\u00fcber.zs'])
        self.assertSameRun(linux, windows, 2)
        self.assertIn('\u00fcber.zs'.encode(), windows.err)


def wine_folder(windows_path):
    """The Linux path of a folder of the Wine prefix."""
    p = subprocess.run([ARGS.wine, 'winepath', '-u', windows_path], capture_output=True,
                       text=True, timeout=TIMEOUT)
    return p.stdout.strip()


def appdata():
    p = subprocess.run([ARGS.wine, 'cmd', '/c', 'echo %APPDATA%'], capture_output=True,
                       text=True, timeout=TIMEOUT)
    return wine_folder(p.stdout.strip())


class VirtualDisplay:
    """An X server of the test's own (Xvfb, -displayfd), stopped by its id."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24', '-nolisten',
             'tcp', '-noreset'], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b''
        with os.fdopen(read_end, 'rb') as f:
            while not number.endswith(b'\n'):
                c = f.read(1)
                if not c:
                    raise AssertionError('Xvfb did not start (is the package xvfb installed?)')
                number += c
        self.display = ':' + number.decode().strip()

    def stop(self):
        self.server.terminate()
        self.server.wait()


def drive(display, command, steps, folder, env=None):
    """tests/support/x11_driver.py on `display` under jwm: its lines."""
    environment = dict(os.environ, DISPLAY=display, ZEB_DRIVER_WM='jwm', **(env or {}))
    p = subprocess.run([sys.executable, source('tests/support/x11_driver.py'), command] + steps,
                       cwd=folder, capture_output=True, text=True, timeout=TIMEOUT,
                       env=environment)
    if p.returncode != 0:
        raise AssertionError('the driver failed (%d): %s' % (p.returncode, p.stderr))
    return p.stdout


def pixels(xwd):
    """The picture of an xwd file (its size and pixel bytes)."""
    header = struct.unpack('>I', xwd[0:4])[0]
    colours = struct.unpack('>I', xwd[76:80])[0]
    return struct.unpack('>II', xwd[16:24]), xwd[header + 12 * colours:]


class Window(unittest.TestCase):
    """zeb.exe in a window on an X server under a window manager, beside the
    Linux program doing the same: the window shows the title and its menu
    pixel for pixel as Linux's does, keys typed in it reach the game (F12
    takes the same screenshots), and --stop-at ends the run with status 0."""

    def test_the_window_plays_as_linux_does(self):
        # The key is typed once the window shows its first picture; the
        # photograph is of the menu it leads to, which stays, and so is F12's
        # screenshot.
        steps = ['window', 'photo:first.xwd:640', 'focus', 'key:space', 'photo:window.xwd:640',
                 'key:F12', 'exit:90']
        args = ' --scale 2 --aspect square --no-focus-pause --stop-at 20000' \
               ' --dump-state state.txt >out.txt 2>err.txt'

        def play(command, env=None):
            display = VirtualDisplay()
            try:
                folder = tempfile.mkdtemp(prefix='zeb-wine-', dir=WORK)
                said = drive(display.display, command + args, steps, folder, env)
                # Read now: Wine's own desktop process, which stays a little
                # longer, says so when the X server goes.
                return said, folder, read(os.path.join(folder, 'err.txt'))
            finally:
                display.stop()
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            linux = pool.submit(play, "'%s'" % ARGS.linux_zeb, {'SDL_AUDIODRIVER': 'dummy'})
            windows = pool.submit(play, "'%s' '%s'" % (ARGS.wine, ARGS.exe))
            (linux_said, linux_folder, _), (said, folder, errors) = \
                linux.result(), windows.result()
        self.assertIn('window found', said)
        self.assertIn('photo window.xwd 0', said)
        self.assertIn('exit 0', said)
        self.assertEqual(errors, b'', 'standard error')
        state = read(os.path.join(folder, 'state.txt'))
        self.assertIn(b'\nscreen menu\n', state, 'the key reached the game')
        self.assertIn('exit 0', linux_said)
        self.assertEqual(state, read(os.path.join(linux_folder, 'state.txt')))
        size, picture = pixels(read(os.path.join(folder, 'window.xwd')))
        linux_size, linux_picture = pixels(read(os.path.join(linux_folder, 'window.xwd')))
        self.assertEqual(size, (640, 400))
        self.assertEqual(size, linux_size)
        self.assertTrue(picture == linux_picture, 'the window shows what Linux\'s does')
        for shot in ['zeb0001.png', 'zeb0001-4x3.png']:
            self.assertEqual(read(os.path.join(folder, shot)),
                             read(os.path.join(linux_folder, shot)), shot)


class Desktop(unittest.TestCase):
    """zeb.exe started as a double-click starts it (no console, no standard
    handles): its files go to %APPDATA%\\Zeb, and a problem it would tell a
    terminal is shown in a message box."""

    def setUp(self):
        self.folder = os.path.join(appdata(), 'Zeb')
        self.assertTrue(self.folder.startswith('/'), self.folder)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.here = tempfile.mkdtemp(prefix='zeb-wine-', dir=WORK)

    def test_the_player_folder_keeps_the_files(self):
        r = run_in([ARGS.wine, ARGS.desktop_start, ARGS.exe, '--headless', '--stop-at', '100',
                    '--dump-state', 'state.txt'], self.here)
        self.assertEqual(r.status, 0, r)
        self.assertEqual(read(os.path.join(self.folder, 'HS.DAT')), default_table())
        self.assertEqual(sorted(r.files), ['state.txt'], 'nothing in the current folder')
        # --data-dir still names the folder.
        r = run_in([ARGS.wine, ARGS.desktop_start, ARGS.exe, '--headless', '--stop-at', '100',
                    '--data-dir', 'mine'], self.here)
        self.assertEqual(r.status, 0, r)
        self.assertIn('mine/HS.DAT', r.files)

    def test_settings_and_user_data_are_in_the_player_folder_from_a_terminal_too(self):
        # zeb.conf is read there (a window run reads it): a line it cannot
        # read is named by its Windows path.
        os.makedirs(self.folder)
        write(os.path.join(self.folder, 'zeb.conf'), 'scale = 1\nbogus = 1\n')
        display = VirtualDisplay()
        try:
            r = run_in(windows_command(['--stop-at', '100', '--no-focus-pause']), self.here,
                       {'DISPLAY': display.display})
        finally:
            display.stop()
        self.assertEqual(r.status, 0, r)
        windows_folder = subprocess.run([ARGS.wine, 'cmd', '/c', 'echo %APPDATA%'],
                                        capture_output=True, text=True,
                                        timeout=TIMEOUT).stdout.strip() + '\\Zeb'
        self.assertEqual(r.err.decode(), "zeb: %s\\zeb.conf:2: unknown setting 'bogus'\n"
                         % windows_folder)
        self.assertEqual(sorted(r.files), ['HS.DAT'], 'from a terminal, as on Linux')
        # --user-data names the same folder.
        elsewhere = tempfile.mkdtemp(prefix='zeb-wine-', dir=WORK)
        r = run_in(windows_command(['--headless', '--stop-at', '100', '--user-data']), elsewhere)
        self.assertEqual(r.status, 0, r)
        self.assertEqual(read(os.path.join(self.folder, 'HS.DAT')), default_table())
        self.assertEqual(sorted(r.files), [])

    def test_a_problem_is_shown_in_a_message_box(self):
        os.makedirs(self.folder)
        write(os.path.join(self.folder, 'HS.DAT'), b'damaged\n')
        display = VirtualDisplay()
        try:
            said = drive(display.display,
                         "'%s' '%s' '%s' --headless --stop-at 100" % (
                             ARGS.wine, ARGS.desktop_start, ARGS.exe),
                         ['window', 'title', 'focus', 'photo:box.xwd', 'key:Return', 'exit:60'], self.here)
        finally:
            display.stop()
        self.assertIn('window found', said)
        self.assertIn('title Zeb\n', said)
        self.assertIn('photo box.xwd 0', said, 'the box is drawn')
        self.assertIn('exit 0', said, 'the program ends once the box is closed')
        self.assertEqual(read(os.path.join(self.folder, 'HS.DAT.damaged')), b'damaged\n')


class Package(unittest.TestCase):
    """The zip a player downloads, and zeb.exe in it."""

    def test_the_zip_holds_what_a_player_needs(self):
        with zipfile.ZipFile(ARGS.zip) as z:
            names = sorted(z.namelist())
            self.assertEqual(names, sorted([
                'zeb.exe', 'README.txt', 'LICENSE.txt', 'licenses/SDL2.txt',
                'licenses/libpng.txt', 'licenses/zlib.txt', 'licenses/mingw-w64.txt',
                'licenses/gcc-runtime.txt']))
            self.assertEqual(z.read('zeb.exe'), read(ARGS.exe))
            readme = z.read('README.txt').decode()
            licence = z.read('LICENSE.txt')
            notices = {n: z.read(n).decode('utf-8', 'replace') for n in names
                       if n.startswith('licenses/')}
        # Windows' line ends throughout, for Notepad.
        self.assertNotIn('\n', readme.replace('\r\n', ''))
        self.assertEqual(licence.replace(b'\r\n', b'\n'), read(source('LICENSE')))
        for words in ['%APPDATA%\\Zeb', 'zeb.conf', 'F12', '--data-dir', 'start /wait']:
            self.assertIn(words, readme)
        for name, words in [('licenses/SDL2.txt', 'Sam Lantinga'),
                            ('licenses/libpng.txt', 'libpng'),
                            ('licenses/zlib.txt', 'Jean-loup Gailly'),
                            ('licenses/mingw-w64.txt', 'MinGW-w64'),
                            ('licenses/gcc-runtime.txt', 'GCC RUNTIME LIBRARY EXCEPTION')]:
            self.assertIn(words, notices[name], name)

    def test_the_program_needs_only_windows_own_libraries(self):
        p = subprocess.run([ARGS.objdump, '-p', ARGS.exe], capture_output=True, text=True,
                           check=True)
        dlls = sorted(line.split(':', 1)[1].strip().lower() for line in p.stdout.splitlines()
                      if 'DLL Name:' in line)
        windows_own = {'advapi32.dll', 'gdi32.dll', 'imm32.dll', 'kernel32.dll', 'msvcrt.dll',
                       'ole32.dll', 'oleaut32.dll', 'setupapi.dll', 'shell32.dll',
                       'user32.dll', 'version.dll', 'winmm.dll'}
        self.assertTrue(dlls, p.stdout)
        self.assertEqual([d for d in dlls if d not in windows_own], [])
        self.assertIn('(Windows GUI)', p.stdout, 'no console window when double-clicked')
        # Windows' own hardening: loaded anywhere, no code run from data.
        for flag in ['DYNAMIC_BASE', 'HIGH_ENTROPY_VA', 'NX_COMPAT']:
            self.assertIn(flag, p.stdout)

    def test_the_program_carries_its_icon_manifest_and_version(self):
        exe = read(ARGS.exe)
        self.assertIn(b'<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/'
                      b'WindowsSettings">UTF-8</activeCodePage>', exe)
        self.assertIn('ProductVersion'.encode('utf-16-le'), exe)
        self.assertIn('1.0.0'.encode('utf-16-le'), exe)
        # The icon: the hero as a PNG picture at every size Windows shows.
        ico = read(ARGS.icon)
        reserved, kind, count = struct.unpack('<HHH', ico[:6])
        self.assertEqual((reserved, kind), (0, 1))
        sizes = []
        for i in range(count):
            w, h, _, _, planes, bits, length, offset = struct.unpack(
                '<BBBBHHII', ico[6 + 16 * i:22 + 16 * i])
            png = ico[offset:offset + length]
            self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
            width, height = struct.unpack('>II', png[16:24])
            self.assertEqual((width % 256, height % 256), (w, h))
            self.assertEqual((planes, bits), (1, 32))
            sizes.append(width)
            self.assertIn(png, exe, 'the icon is in zeb.exe')
        self.assertEqual(sizes, [16, 24, 32, 48, 64, 256])


def main():
    global ARGS, WORK
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    parser = argparse.ArgumentParser()
    parser.add_argument('--wine', required=True, help='build-win/wine/run')
    parser.add_argument('--exe', required=True, help='zeb.exe')
    parser.add_argument('--linux-zeb', required=True, help="the Linux build's zeb")
    parser.add_argument('--source', required=True, help='the repository')
    parser.add_argument('--zip')
    parser.add_argument('--icon')
    parser.add_argument('--desktop-start')
    parser.add_argument('--objdump', default='x86_64-w64-mingw32-objdump')
    ARGS, rest = parser.parse_known_args()
    for name in ['wine', 'exe', 'linux_zeb', 'source', 'zip', 'icon', 'desktop_start']:
        value = getattr(ARGS, name)
        if value:
            setattr(ARGS, name, os.path.abspath(value))
    if not os.path.isfile(ARGS.linux_zeb) or not os.access(ARGS.linux_zeb, os.X_OK):
        sys.exit('wine_test: no Linux program at %r to hold zeb.exe to: build it first '
                 '(scripts/zeb build) and configure with -DZEB_LINUX_BINARY' % ARGS.linux_zeb)
    WORK = tempfile.mkdtemp(prefix='zeb-wine-test-')
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
