#!/usr/bin/python3
"""The hall of fame in the page, in headless Chromium, against `zeb-hall
serve` on 127.0.0.1 serving the built site (and, for the page without a
hall, the same site as plain static files):

  hall_test.py --site build-web/site --zeb build/zeb --hall build/zeb-hall --source .

Uses page_test.py's browser and helpers; every server and browser is
stopped by its process id.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import Browser, state_of, stop_process  # noqa: E402

ARGS = None
HALL = None  # (process, base address)
STATIC = None


def played_out(golden):
    """A golden recording with its stop line moved on to 900000 counts: the
    run goes on until every man is lost."""
    lines = page_test.read(os.path.join(ARGS.source, 'tests', 'golden', golden + '.zs'))
    kept = [line for line in lines.splitlines() if not line.endswith(' stop')]
    return '\n'.join(kept) + '\n900000 stop\n'


def post(path, body):
    request = urllib.request.Request(HALL[1] + path, data=json.dumps(body).encode(),
                                     headers={'Content-Type': 'application/json'})
    try:
        with urllib.request.urlopen(request, timeout=120) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read())


def start_hall(root, db):
    env = dict(os.environ, ZEB_HALL_SUBMISSION_BURST='1000', ZEB_HALL_REQUEST_BURST='100000')
    process = subprocess.Popen([ARGS.hall, 'serve', '--listen', '127.0.0.1:0', '--db',
                                'sqlite:' + db, '--site', root],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                               env=env)
    line = process.stdout.readline()
    match = re.search(r'127\.0\.0\.1:(\d+)/', line)
    if not match:
        process.kill()
        raise RuntimeError('zeb-hall did not start: %r' % line)
    return process, 'http://127.0.0.1:%s/' % match.group(1)


class HallPage(unittest.TestCase):
    """The page served by zeb-hall: its board, its replays of entries, and
    the offer to submit a run that ended."""

    @classmethod
    def setUpClass(cls):
        page_test.SERVER = HALL
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def tearDown(self):
        self.assertEqual(self.browser.script_errors(), [])

    def test_board_and_a_replay_of_an_entry(self):
        recording = played_out('room1-complete')
        status, entry = post('api/runs', {'name': 'Board&Co', 'recording': recording})
        self.assertEqual(status, 400, 'a name with markup is refused')
        status, entry = post('api/runs', {'name': 'Boardie', 'recording': recording})
        self.assertEqual(status, 201)
        self.assertEqual(entry['score'], 2774)
        b = self.browser
        # The entry replayed in the page is the desktop's replay, to the byte.
        b.open('?hall-run=%s&headless=1' % entry['id'])
        page = b.result()
        work = tempfile.mkdtemp(prefix='zeb-hall-web-')
        try:
            path = os.path.join(work, 'run.zs')
            with open(path, 'w') as f:
                f.write(recording)
            state = page_test.run_native(work, ['--script', path])[0]
        finally:
            shutil.rmtree(work, ignore_errors=True)
        self.assertEqual(page['state'], state)
        self.assertEqual(state_of(page['state'])['score'], '2774')
        # The board: the entry by name, as text, its link the replay's.
        b.await_js('return document.getElementById("hall-button");', 'the hall button')
        b.js('document.getElementById("hall-button").click();')
        row = b.await_js('return document.querySelector(\'[data-zeb-hall-entry="%s"]\');'
                         % entry['id'], 'the entry on the board')
        self.assertIn('Boardie', row.text)
        self.assertIn('2774', row.text)
        link = b.js('return arguments[0].querySelector("a").getAttribute("href");', row)
        self.assertEqual(link, '?hall-run=' + entry['id'])

    def test_a_run_that_ended_is_offered_and_submitted(self):
        # Room 1 completed, the last man lost, a name typed at the name
        # entry, and Esc in the menu ends the run.
        script = played_out('room1-complete').replace('900000 stop\n', '')
        script += '700000 key A\n700100 key B\n700200 key Enter\n720000 key Esc\n'
        with open(os.path.join(ROOT, 'hall-end.zs'), 'w') as f:
            f.write(script)
        b = self.browser
        b.open('?script=hall-end.zs&headless=1')
        self.assertEqual(b.result()['status'], 0)
        form = b.await_js('return document.getElementById("hall-offer");', 'the offer')
        name = form.find_element(page_test.By.TAG_NAME, 'input')
        name.send_keys('<i>x</i>')
        form.find_element(page_test.By.TAG_NAME, 'button').click()
        said = b.await_js('const p = document.querySelectorAll("#hall-offer p")[1];'
                          'return p.textContent.length > 0 && p.textContent;', 'a refusal')
        self.assertIn('1 to 10', said)
        name.clear()
        name.send_keys('Offered')
        form.find_element(page_test.By.TAG_NAME, 'button').click()
        said = b.await_js('const p = document.querySelectorAll("#hall-offer p")[1];'
                          'return p.textContent.indexOf("In the hall") === 0 && p.textContent;',
                          'the entry taken')
        self.assertIn('2774', said)
        with urllib.request.urlopen(HALL[1] + 'api/top?n=100', timeout=30) as answer:
            board = json.loads(answer.read())
        self.assertIn(('Offered', 2774), [(r['name'], r['score']) for r in board])


class PlainSite(unittest.TestCase):
    """The same site served as plain files: no hall, and the page as before."""

    @classmethod
    def setUpClass(cls):
        page_test.SERVER = STATIC
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def test_no_hall_and_the_page_as_before(self):
        b = self.browser
        for query in ['?headless=1&stop-at=1', '?hall-run=0123456789abcdef&headless=1&stop-at=1']:
            b.open(query)
            self.assertEqual(b.result()['status'], 0)
            self.assertIsNone(b.js('return document.getElementById("hall-button");'))
            self.assertEqual(b.script_errors(), [])


ROOT = None


def main():
    global ARGS, HALL, STATIC, ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--zeb', required=True)
    parser.add_argument('--hall', required=True)
    parser.add_argument('--source', required=True)
    ARGS, rest = parser.parse_known_args()
    page_test.ARGS = ARGS
    ARGS.zeb = os.path.abspath(ARGS.zeb)
    ARGS.source = os.path.abspath(ARGS.source)
    for path in [ARGS.site + '/index.html', ARGS.site + '/zeb.js', ARGS.site + '/hall.js']:
        if not os.path.exists(path):
            sys.exit('hall_test: %s is missing: build the site (scripts/zeb web --build-only)' % path)
    ROOT = tempfile.mkdtemp(prefix='zeb-hall-site-')
    try:
        for name in os.listdir(ARGS.site):
            shutil.copy(os.path.join(ARGS.site, name), ROOT)
        HALL = start_hall(ROOT, os.path.join(ROOT, 'hall.sqlite'))
        STATIC = page_test.start_server(ROOT)
        try:
            program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        finally:
            stop_process(HALL[0])
            stop_process(STATIC[0])
    finally:
        shutil.rmtree(ROOT, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
