// The service worker of Zeb's page. It keeps the files of one build of the
// site, each named here by the web build with its SHA-256, so that after one
// visit the page starts with the network gone. A new build is a new version
// of this file: the browser installs it beside the one at work, fetching
// every file of the new build and checking each against its hash (a server
// halfway through an upload gives no build at all); the pages already open
// go on with the files they have, and the next start of the page takes the
// new build whole. A page never mixes two builds, and a game is never cut.
'use strict';

const VERSION = '@ZEB_SITE_VERSION@';
// [name, SHA-256] of every file of the build but this one.
const FILES = [
@ZEB_SITE_FILES@];
const SCOPE = new URL(self.registration.scope);
// Each site of the origin (its folder) keeps its own caches.
const PREFIX = 'zeb ' + SCOPE.pathname + ' ';
const CACHE = PREFIX + 'build ' + VERSION;
// Recordings the page fetched (?script=NAME), kept for replays offline.
const RECORDINGS = PREFIX + 'recordings';
const NAMES = new Map(FILES);
// A start of the page asks the server this long which build it has; past
// that it starts the build at work, and a new one is taken at a later start.
const ASK_MS = 2000;

function siteUrl(name) {
  return new URL(name, SCOPE).href;
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function(b) {
    return b.toString(16).padStart(2, '0');
  }).join('');
}

// The file of this build: from the browser's own cache when that holds
// this very file, else from the server.
async function fetchFile(name, hash) {
  for (const mode of ['default', 'reload']) {
    const response = await fetch(siteUrl(name), {cache: mode});
    if (!response.ok) continue;
    const body = await response.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', body)) !== hash) continue;
    const type = response.headers.get('Content-Type');
    return new Response(body, {headers: type ? {'Content-Type': type} : {}});
  }
  throw new Error(name + ' on the server is not the one of build ' + VERSION);
}

self.addEventListener('install', function(event) {
  event.waitUntil((async function() {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(async function(file) {
        await cache.put(siteUrl(file[0]), await fetchFile(file[0], file[1]));
      }));
    } catch (error) {
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', function(event) {
  event.waitUntil((async function() {
    for (const key of await caches.keys()) {
      if (key.startsWith(PREFIX + 'build ') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// After a new build failed to arrive, the build at work starts the page
// for a while without asking.
let askAgainAt = 0;

self.addEventListener('message', function(event) {
  // Told at a start of the page: the new build, installed, takes over.
  if (event.data === 'take-over') self.skipWaiting();
  // Told by the page that waited for a new build in vain.
  if (event.data === 'start-the-build-at-work') askAgainAt = Date.now() + 60000;
});

function within(promise, ms) {
  return new Promise(function(resolve, reject) {
    const timer = setTimeout(function() { reject(new Error('no answer in time')); }, ms);
    promise.then(function(value) {
      clearTimeout(timer);
      resolve(value);
    }, function(error) {
      clearTimeout(timer);
      reject(error);
    });
  });
}

// Whether the server has another build: its service worker names another
// version. False when the network is gone or slow.
async function newBuildThere() {
  if (Date.now() < askAgainAt) return false;
  try {
    const response = await within(fetch(siteUrl('sw.js'), {cache: 'no-cache'}), ASK_MS);
    if (!response.ok) return false;
    const match = /const VERSION = '([0-9a-f]+)'/.exec(await within(response.text(), ASK_MS));
    return match !== null && match[1] !== VERSION;
  } catch (error) {
    return false;
  }
}

// The page that fetches a new build while the player waits a moment: the
// browser installs it beside this one (a page asks for that; the service
// worker may not ask without waiting), it takes over, and the page starts
// again from it. If it does not come, the build at work starts.
const FETCHING_NEW_BUILD = `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Zeb</title>
<style>html, body { margin: 0; height: 100%; background: #000; color: #5ff;
  font: 18px/1.5 monospace; display: flex; align-items: center; justify-content: center; }</style>
</head><body><p id="loading">loading the new version of Zeb&hellip;</p><script>
(function() {
  var workers = navigator.serviceWorker;
  var done = false;
  function startAgain() {
    if (done) return;
    done = true;
    location.reload();
  }
  function startTheBuildAtWork() {
    if (done) return;
    if (workers.controller) workers.controller.postMessage('start-the-build-at-work');
    setTimeout(startAgain, 200);
  }
  var timer = setTimeout(startTheBuildAtWork, 20000);
  workers.addEventListener('controllerchange', startAgain);
  workers.getRegistration().then(function(registration) {
    return registration.update().then(function() {
      var worker = registration.installing || registration.waiting;
      if (!worker) throw new Error('no new build');
      return new Promise(function(resolve, reject) {
        function look() {
          if (worker.state === 'installed') resolve(worker);
          if (worker.state === 'redundant') reject(new Error('the new build did not arrive'));
        }
        worker.addEventListener('statechange', look);
        look();
      });
    });
  }).then(function(worker) {
    worker.postMessage('take-over');
  }, function() {
    clearTimeout(timer);
    startTheBuildAtWork();
  });
})();
</script></body></html>`;

function page(html, headers) {
  return new Response(html, {headers: Object.assign({'Content-Type': 'text/html; charset=utf-8',
                                                     'Cache-Control': 'no-store'}, headers)});
}

// The page, at its start: from a new build waiting, which takes over first
// (the browser then asks for the page again, from it); from a new build
// fetched now, when the server has one; else from the build at work.
async function startPage(request) {
  const waiting = self.registration.waiting;
  if (waiting !== null) {
    waiting.postMessage('take-over');
    return page('<!doctype html><meta http-equiv="refresh" content="0"><title>Zeb</title>',
                {'Refresh': '0'});
  }
  if (await newBuildThere()) return page(FETCHING_NEW_BUILD);
  const kept = await (await caches.open(CACHE)).match(siteUrl('index.html'));
  return kept || fetch(request);
}

async function keptFile(name, request) {
  const kept = await (await caches.open(CACHE)).match(siteUrl(name));
  return kept || fetch(request);
}

// A recording: the server's when it answers, else the one kept from before.
async function recording(request) {
  const kept = await caches.open(RECORDINGS);
  try {
    const response = await fetch(request);
    if (response.ok) await kept.put(request.url, response.clone());
    return response;
  } catch (error) {
    const old = await kept.match(request.url);
    if (old) return old;
    throw error;
  }
}

self.addEventListener('fetch', function(event) {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  const name = url.pathname.slice(SCOPE.pathname.length);
  if (request.mode === 'navigate') {
    if (name === '' || name === 'index.html') event.respondWith(startPage(request));
  } else if (NAMES.has(name)) {
    event.respondWith(keptFile(name, request));
  } else if (name.endsWith('.zs')) {
    event.respondWith(recording(request));
  }
});
