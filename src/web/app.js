// The page as an app: what a player of a browser game expects around the
// game, which page.js runs. Offline play and new builds (the service worker,
// sw.js); the loading sign and the one sentence the page says when it cannot
// play; replays that never strand the player (a picked recording checked by
// the game's own script parser before anything stops, a question before a
// game in progress gives way, the replay's name, clock and stop, its end
// page); the recording offered at every game over; the end pages; the
// settings, kept in this browser for the site; the screenshot; and on a
// phone the screen kept awake while a game goes on, and fullscreen turned
// to landscape. page.js tells it of each run (the hooks at the end) and
// hands it what it may do with the page (attach).
var zebApp = (function() {
  'use strict';

  var page = null;  // what page.js lets the app do, once attached

  function $(id) {
    return document.getElementById(id);
  }

  // ---- the loading sign and what the page says when it cannot play ----

  function doneLoading() {
    $('loading').hidden = true;
  }

  // One plain sentence and what to do, with the browser's own words below
  // it; the game is gone.
  function fail(sentence, detail) {
    doneLoading();
    closePanels();
    $('screen').hidden = true;
    $('message').hidden = true;
    $('replay-end').hidden = true;
    $('end').hidden = true;
    $('failure-what').textContent = sentence;
    $('failure-detail').textContent = detail || '';
    $('failure').hidden = false;
    showReplaying(null);
    wantAwake();
  }

  function describe(error) {
    if (error === null || error === undefined) return '';
    return String(error.message || error);
  }

  // A browser that lets the page keep nothing: said once, and the game plays.
  var storageTold = false;
  function storageLost() {
    if (storageTold) return;
    storageTold = true;
    notify('This browser keeps nothing for this page, so high scores and settings will not ' +
           'be kept: allow the site to store data (or leave private browsing) to keep them.',
           {problem: true, lasting: 30000});
  }

  // ---- notices: a line over the top of the stage, with a link at most ----

  var noticeTimer = 0;
  function notify(text, options) {
    options = options || {};
    var notice = $('notice');
    var link = $('notice-link');
    $('notice-text').textContent = text;
    notice.className = options.problem ? 'problem' : '';
    link.hidden = !options.link;
    if (options.link) {
      link.href = options.link.href;
      link.download = options.link.download || '';
      link.textContent = options.link.text;
    }
    notice.hidden = false;
    clearTimeout(noticeTimer);
    // A problem stays until it is closed, unless it says how long; news goes
    // by itself.
    if (!options.problem || options.lasting) {
      noticeTimer = setTimeout(closeNotice, options.lasting || 12000);
    }
  }

  function closeNotice() {
    clearTimeout(noticeTimer);
    $('notice').hidden = true;
  }

  // ---- the settings, kept for the site in this browser ----

  var SETTINGS_KEY = 'zeb-settings';
  var settings = {volume: 100, muted: false, aspect: '4:3', control: '', keys: '', record: false};
  var settingsKept = true;

  function loadSettings() {
    try {
      var text = window.localStorage.getItem(SETTINGS_KEY);
      if (text) {
        var kept = JSON.parse(text);
        for (var name in settings) {
          if (kept[name] !== undefined && typeof kept[name] === typeof settings[name]) {
            settings[name] = kept[name];
          }
        }
        // What another version of the page may have kept, within bounds.
        settings.volume = Math.max(0, Math.min(100, Math.round(settings.volume) || 0));
        if (settings.aspect !== 'square') settings.aspect = '4:3';
        if (['', 'auto', 'keyboard', 'joystick'].indexOf(settings.control) < 0) {
          settings.control = '';
        }
      }
    } catch (error) {
      settingsKept = false;
    }
  }

  function saveSettings() {
    try {
      window.localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
    } catch (error) {
      settingsKept = false;
    }
  }

  // The address wins over a setting of the same name.
  function fromAddress(name) {
    return page !== null && page.params.has(name);
  }

  function applyLoudness() {
    if (page === null) return;
    // The address's volume is the speaker's own (the run's option); the
    // setting is a gain after it.
    var volume = fromAddress('volume') ? 100 : settings.volume;
    page.setLoudness(settings.muted ? 0 : volume / 100);
  }

  function applyAspect() {
    if (page !== null && !fromAddress('aspect')) page.setAspect(settings.aspect === 'square');
  }

  // ---- key bindings: zeb.conf's lines, zeb.conf's names ----

  // The keys of the keyboard by the names SDL gives them, as zeb.conf
  // names them: the desktop's settings file binds the same keys here.
  var NAMED_KEYS = {
    Enter: 'Return', Escape: 'Escape', Backspace: 'Backspace', Tab: 'Tab', ' ': 'Space',
    CapsLock: 'CapsLock', ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left',
    ArrowRight: 'Right', Insert: 'Insert', Delete: 'Delete', Home: 'Home', End: 'End',
    PageUp: 'PageUp', PageDown: 'PageDown', ContextMenu: 'Application',
    ScrollLock: 'ScrollLock', PrintScreen: 'PrintScreen', NumLock: 'Numlock', Pause: 'Pause',
  };
  var CODE_KEYS = {
    ControlLeft: 'Left Ctrl', ControlRight: 'Right Ctrl', ShiftLeft: 'Left Shift',
    ShiftRight: 'Right Shift', AltLeft: 'Left Alt', AltRight: 'Right Alt',
    MetaLeft: 'Left GUI', MetaRight: 'Right GUI', NumpadEnter: 'Keypad Enter',
    NumpadAdd: 'Keypad +', NumpadSubtract: 'Keypad -', NumpadMultiply: 'Keypad *',
    NumpadDivide: 'Keypad /', NumpadDecimal: 'Keypad .', NumpadEqual: 'Keypad =',
  };
  for (var digit = 0; digit <= 9; digit++) CODE_KEYS['Numpad' + digit] = 'Keypad ' + digit;
  for (var f = 1; f <= 24; f++) NAMED_KEYS['F' + f] = 'F' + f;

  // The name of the key of a key press; '' for one without a name.
  function keyName(event) {
    var key = event.key || '';
    if (CODE_KEYS[event.code]) return CODE_KEYS[event.code];
    if (NAMED_KEYS[key]) return NAMED_KEYS[key];
    if (key.length !== 1) return '';
    // A character key by what it types unshifted, as SDL names it by the
    // layout; with Shift held, by its place.
    if (event.shiftKey) {
      var place = /^(?:Key|Digit)(.)$/.exec(event.code);
      if (place) return place[1];
    }
    return key.toUpperCase();
  }

  function knownKeyName(name) {
    if (name.length === 1) return name > ' ' && name <= '~';
    var lower = name.toLowerCase();
    function among(table) {
      for (var k in table) {
        if (table[k].toLowerCase() === lower) return true;
      }
      return false;
    }
    return among(NAMED_KEYS) || among(CODE_KEYS);
  }

  // The bindings of the settings' text, read by the game's own reader of
  // zeb.conf's lines: {bindings: Map(lower-case key name -> PC key),
  // problems: ['line N: what is wrong']}. Read again when the text changes.
  var readBindings = {text: null, bindings: new Map(), problems: []};
  function keyBindings(module) {
    if (readBindings.text === settings.keys || !module) return readBindings;
    var read = module.zebReadKeyBindings(settings.keys);
    var bindings = new Map();
    var problems = read.problems.slice();
    read.bindings.forEach(function(b) {
      if (knownKeyName(b.name)) bindings.set(b.name.toLowerCase(), b.pc);
      else problems.push({line: b.line, what: 'no key is called \'' + b.name + '\''});
    });
    problems.sort(function(a, b) { return a.line - b.line; });
    readBindings = {
      text: settings.keys,
      bindings: bindings,
      problems: problems.map(function(p) { return 'line ' + p.line + ': ' + p.what; }),
    };
    return readBindings;
  }

  // The keys that stay the page's, as they stay the window's on the
  // desktop: fullscreen, the pause keys, the screenshot.
  function pageKey(event) {
    return event.key === 'F11' || event.key === 'F12' || event.key === 'Pause' ||
        (event.key === 'Enter' && event.altKey) || (event.key === 'NumLock' && event.ctrlKey);
  }

  function isShotKey(event) {
    return event.key === 'F12' && event.shiftKey && !event.ctrlKey && !event.altKey;
  }

  // ---- the runs as the app follows them ----

  // A game played at the page is in progress (a question before a replay
  // replaces it) from the level prompt to the end of the name entry.
  var PLAYING = ['levelPrompt', 'room', 'halftime', 'gameOver', 'nameEntry'];

  function currentRun() {
    return page !== null ? page.currentRun() : null;
  }

  function running(run) {
    return run !== null && !run.stopped && !run.ended;
  }

  function gameInProgress() {
    var run = currentRun();
    return running(run) && run.replay === null && PLAYING.indexOf(run.screen) >= 0;
  }

  // Any run's module answers the app's questions (the readers of scripts
  // and bindings are the same in each); the current one when there is one.
  function someModule() {
    var run = currentRun();
    return run !== null ? run.module : null;
  }

  // ---- the screen kept awake while a game goes on, on a phone ----

  var wakeLock = null;
  var wakeWanted = false;
  var paused = false;
  function wantAwake() {
    var run = currentRun();
    wakeWanted = running(run) && !run.headless && !paused &&
        document.visibilityState === 'visible' && run.pictures > 0;
    if (!('wakeLock' in navigator)) return;
    if (wakeWanted && wakeLock === null) {
      wakeLock = 'asking';
      navigator.wakeLock.request('screen').then(function(lock) {
        wakeLock = lock;
        lock.addEventListener('release', function() {
          if (wakeLock === lock) wakeLock = null;
        });
        if (!wakeWanted) wantAwake();
      }, function() {
        wakeLock = null;
      });
    } else if (!wakeWanted && wakeLock !== null && wakeLock !== 'asking') {
      var lock = wakeLock;
      wakeLock = null;
      lock.release().catch(function() {});
    }
  }
  document.addEventListener('visibilitychange', wantAwake);

  // ---- offline: the service worker keeps the site ----

  var keeping = false;
  function keepForOffline() {
    if (keeping || !('serviceWorker' in navigator)) return;
    keeping = true;
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      console.log('zeb: the page will not be kept for offline play:', describe(error));
    });
    // On the first visit the page came from the network before the worker
    // was there: once it serves the page, the address's recording is
    // fetched through it, so it is kept for replays offline as well.
    navigator.serviceWorker.addEventListener('controllerchange', function() {
      var script = page !== null && page.params.get('script');
      if (script) fetch(script, {cache: 'no-cache'}).catch(function() {});
    });
  }

  // ---- the record switch and the recordings offered ----

  var offered = null;  // the blob address of the recording offered

  function stamp() {
    var now = new Date();
    function two(n) {
      return (n < 10 ? '0' : '') + n;
    }
    return now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate()) + '-' +
        two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds());
  }

  // The recording, offered under the picture (and in `also`), in place of
  // the one offered before.
  function offerRecording(text, fileName, label, also) {
    if (offered !== null) URL.revokeObjectURL(offered);
    offered = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    [$('download')].concat(also || []).forEach(function(link) {
      link.href = offered;
      link.download = fileName;
      link.textContent = label;
      link.hidden = false;
    });
    return {href: offered, download: fileName, text: label};
  }

  function withdrawRecording() {
    $('download').hidden = true;
    $('end-recording').hidden = true;
    if (offered !== null) URL.revokeObjectURL(offered);
    offered = null;
  }

  // ---- replays: checked first, asked about, shown, ended ----

  var MAX_RECORDING = 16 * 1024 * 1024;
  var replayTimer = 0;
  var lastReplay = null;  // the run the replay's end page is about

  function clock(counts) {
    var seconds = Math.floor(counts / 1000);
    var minutes = Math.floor(seconds / 60);
    seconds %= 60;
    return minutes + ':' + (seconds < 10 ? '0' : '') + seconds;
  }

  // The replay's clock is drawn on a canvas of its own, outside the page's
  // other drawing as the picture's tiles are: a second going by then costs
  // the browser no compositing of the whole page, which a changed text
  // would (a waiting menu replayed: 2.9 % of a core instead of 2.2 %).
  function drawClock(text) {
    var canvas = $('replay-clock');
    var ratio = window.devicePixelRatio || 1;
    var context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    var font = Math.round(13 * ratio) + 'px monospace';
    context.font = font;
    var width = Math.ceil(context.measureText('00:00 / 00:00').width);
    var height = Math.ceil(18 * ratio);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
      context.font = font;
    }
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    context.fillStyle = '#5ff';
    context.textBaseline = 'middle';
    context.fillText(text, 0, height / 2);
    canvas.setAttribute('aria-label', text);
  }

  // The bar while a recording plays: "replay", its name, its clock, stop.
  function showReplaying(run) {
    clearTimeout(replayTimer);
    var on = run !== null;
    $('replaying').hidden = !on;
    document.body.classList.toggle('replaying', on);
    if (!on) return;
    $('replay-name').textContent = run.replay;
    var pace = Number(page.params.get('speed')) / 100 || 1;
    var shown = '';
    // Shown again just after the game clock's next whole second, so the
    // page wakes for it once a second.
    function tick() {
      var now = run.module !== null ? run.module.zebGameClock() : 0;
      var text = clock(now) + (run.replayEnd > 0 ? ' / ' + clock(run.replayEnd) : '');
      if (text !== shown) drawClock(text);
      shown = text;
      replayTimer = setTimeout(tick, Math.min(1000, (1000 - now % 1000) / pace + 20));
    }
    tick();
  }

  // A file the player picked: read and checked by the game's script parser
  // before anything stops. A bad one is named with its problem, and the
  // game goes on as it was; a good one replaces a game in progress only
  // when the player says so.
  function pickRecording(file) {
    if (file.size > MAX_RECORDING) {
      notify(file.name + ' is no recording: it is ' + Math.round(file.size / 1048576) +
             ' MB, and recordings are small texts.', {problem: true});
      return;
    }
    file.text().then(function(text) {
      var module = someModule();
      var check = module !== null ? module.zebCheckScript(text) : {problem: '', end: 0};
      if (check.problem) {
        notify(file.name + ':' + check.problem, {problem: true});
        return;
      }
      var recording = {name: file.name, text: text, end: check.end};
      if (!gameInProgress()) {
        watch(recording);
        return;
      }
      ask('Watch the replay of ' + file.name + '? The game in progress ends.',
          'Watch the replay', 'Keep playing', function() { watch(recording); });
    }, function(error) {
      notify(file.name + ' cannot be read: ' + describe(error), {problem: true});
    });
  }

  function watch(recording) {
    closeNotice();
    page.startRun({picked: recording});
  }

  function stopReplay() {
    var run = currentRun();
    if (!running(run) || run.replay === null) return;
    var at = run.module !== null ? run.module.zebGameClock() : 0;
    page.stopRun();
    showReplayEnd(run, 'stopped at ' + clock(at));
  }

  function showReplayEnd(run, how) {
    showReplaying(null);
    $('replay-end-title').textContent = 'The replay is over';
    $('replay-end-what').textContent = run.replay + ', ' + how + '.';
    $('replay-end').hidden = false;
    $('watch-again').focus();
    lastReplay = run;
    wantAwake();
  }

  // A game of the player's own, from an end page: the keys a player would
  // type first are typed for them, to the menu or on to the level prompt.
  function newGame(keys) {
    if (page.params.has('script')) {
      // The address's recording has been watched: a reload starts a game.
      page.params.delete('script');
      var query = page.params.toString();
      history.replaceState(null, '', location.pathname + (query ? '?' + query : ''));
    }
    page.startRun({live: true, keys: keys});
  }

  // ---- questions ----

  var askAnswer = null;
  function ask(question, yes, no, onYes) {
    holdGame();
    $('ask-text').textContent = question;
    $('ask-yes').textContent = yes;
    $('ask-no').textContent = no;
    askAnswer = onYes;
    $('ask').hidden = false;
    $('ask-yes').focus();
  }

  function answer(yes) {
    var onYes = askAnswer;
    askAnswer = null;
    $('ask').hidden = true;
    if (yes && onYes) onYes();
  }

  function holdGame() {
    var run = currentRun();
    if (running(run) && run.module !== null) run.module.zebHoldGame();
  }

  // ---- the settings panel ----

  var waitingForKey = false;

  function showKeyProblems() {
    var list = $('set-key-problems');
    var read = keyBindings(someModule());
    while (list.firstChild) list.removeChild(list.firstChild);
    read.problems.forEach(function(line) {
      var item = document.createElement('li');
      item.textContent = line;
      list.appendChild(item);
    });
    list.hidden = read.problems.length === 0;
  }

  function openSettings() {
    holdGame();
    $('set-volume').value = settings.volume;
    $('set-volume-shown').textContent = settings.volume;
    $('set-mute').checked = settings.muted;
    $(settings.aspect === 'square' ? 'set-aspect-square' : 'set-aspect-4x3').checked = true;
    $('set-control').value = settings.control;
    $('set-keys').value = settings.keys;
    var overridden = ['volume', 'aspect', 'control'].filter(fromAddress);
    $('set-volume').disabled = fromAddress('volume');
    $('set-aspect-4x3').disabled = $('set-aspect-square').disabled = fromAddress('aspect');
    $('set-control').disabled = fromAddress('control');
    $('set-address').hidden = overridden.length === 0;
    $('set-address').textContent = 'The page\'s address sets ' + overridden.join(', ') +
        ': it wins over the settings here.';
    $('set-unkept').hidden = settingsKept;
    showKeyProblems();
    $('settings').hidden = false;
    $('set-volume').focus();
  }

  function closeSettings() {
    waitingForKey = false;
    $('set-key-wait').hidden = true;
    $('settings').hidden = true;
    saveSettings();
  }

  function settingChanged() {
    settings.volume = Number($('set-volume').value);
    $('set-volume-shown').textContent = settings.volume;
    settings.muted = $('set-mute').checked;
    settings.aspect = $('set-aspect-square').checked ? 'square' : '4:3';
    settings.control = $('set-control').value;
    settings.keys = $('set-keys').value;
    applyLoudness();
    applyAspect();
    showKeyProblems();
    saveSettings();
  }

  // A key pressed to be bound: its line begun in the text.
  function bindPressedKey(event) {
    waitingForKey = false;
    $('set-key-wait').hidden = true;
    var area = $('set-keys');
    var name = event.key === 'Escape' ? '' : keyName(event);
    if (name) {
      var text = area.value;
      if (text !== '' && !/\n$/.test(text)) text += '\n';
      area.value = text + 'key ' + name + ' = ';
      settingChanged();
    }
    area.focus();
    area.selectionStart = area.selectionEnd = area.value.length;
  }

  function panelOpen() {
    return !$('settings').hidden || !$('ask').hidden;
  }

  function closePanels() {
    if (!$('settings').hidden) closeSettings();
    if (!$('ask').hidden) answer(false);
  }

  // ---- the screenshot: the desktop's two pictures, as downloads ----

  function savePng(imageData, fileName) {
    var canvas = document.createElement('canvas');
    canvas.width = imageData.width;
    canvas.height = imageData.height;
    canvas.getContext('2d').putImageData(imageData, 0, 0);
    return new Promise(function(resolve) {
      canvas.toBlob(function(blob) {
        var link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
        resolve();
      }, 'image/png');
    });
  }

  function takeScreenshot() {
    var module = someModule();
    if (module === null) return;
    var name = 'zeb-' + stamp();
    var plain = module.zebScreenshot(false);
    var scaled = module.zebScreenshot(true);
    if (plain === null || scaled === null) return;
    savePng(plain, name + '.png').then(function() {
      return savePng(scaled, name + '-4x3.png');
    }).then(function() {
      notify('The picture is saved to your downloads: ' + name + '.png and ' + name +
             '-4x3.png.', {lasting: 5000});
    });
  }

  // ---- the page's keys and controls ----

  function listen() {
    // Keys: a panel keeps them from the game; the page's own keys; the
    // bindings of the settings. After page.js's own listener (sound and
    // fullscreen), before the game's.
    window.addEventListener('keydown', function(event) {
      if (panelOpen()) {
        if (waitingForKey) {
          event.preventDefault();
          event.stopImmediatePropagation();
          bindPressedKey(event);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopImmediatePropagation();
          closePanels();
        } else if (!event.target.closest || !event.target.closest('.panel')) {
          // Outside the panel nothing answers, and the game is held.
          event.stopImmediatePropagation();
        }
        return;
      }
      if (isShotKey(event)) {
        event.preventDefault();
        event.stopImmediatePropagation();
        if (!event.repeat) takeScreenshot();
        return;
      }
      var run = currentRun();
      if (!running(run) || run.module === null) return;
      if (run.replay !== null) {
        if (event.key === 'Escape') {
          event.preventDefault();
          event.stopImmediatePropagation();
          stopReplay();
        }
        return;
      }
      if (pageKey(event)) return;
      var pc = keyBindings(run.module).bindings.get(keyName(event).toLowerCase());
      if (pc === undefined) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      run.module.zebPressKey(pc);
    }, true);
    // Inside a panel keys type and press its controls, and the game, whose
    // listener is the window's, never hears them.
    ['settings', 'ask'].forEach(function(id) {
      $(id).addEventListener('keydown', function(event) { event.stopPropagation(); });
    });

    $('pick').addEventListener('change', function() {
      var picker = $('pick');
      var file = picker.files[0];
      picker.value = '';
      picker.blur();
      if (file) pickRecording(file);
    });
    // The game is held while the player looks for a file.
    $('pick-button').addEventListener('click', holdGame);
    $('record').checked = settings.record;
    $('record').addEventListener('change', function() {
      $('record').blur();
      settings.record = $('record').checked;
      saveSettings();
    });
    function button(id, action) {
      $(id).addEventListener('click', function() {
        $(id).blur();
        action();
      });
    }
    button('again', function() { newGame([]); });
    button('replay-stop', stopReplay);
    button('watch-again', function() {
      var run = lastReplay;
      if (run !== null && run.picked) page.startRun({picked: run.picked});
      else page.startRun({});
    });
    button('replay-play', function() { newGame(['Space', 'P']); });
    button('replay-menu', function() { newGame(['Space']); });
    button('notice-close', closeNotice);
    button('ask-yes', function() { answer(true); });
    button('ask-no', function() { answer(false); });
    button('open-settings', openSettings);
    button('settings-done', closeSettings);
    button('set-key-press', function() {
      waitingForKey = true;
      $('set-key-wait').hidden = false;
    });
    button('shot', takeScreenshot);
    ['set-volume', 'set-mute', 'set-aspect-4x3', 'set-aspect-square', 'set-control',
     'set-keys'].forEach(function(id) {
      $(id).addEventListener('input', settingChanged);
      $(id).addEventListener('change', settingChanged);
    });
  }

  // ---- what page.js calls ----

  return {
    // page.js hands over what the app may do, and the page starts.
    attach: function(api) {
      page = api;
      loadSettings();
      listen();
      if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        fail('This browser cannot run Zeb, as it has no WebAssembly: open the page in a ' +
             'current Firefox, Chrome, Edge or Safari.', 'no WebAssembly');
        return;
      }
      if (!settingsKept) storageLost();
      applyLoudness();
      page.firstRun();
    },

    // The options of a new run: the address's, and the settings for what
    // the address does not say. A replay starts as it was recorded.
    runArguments: function(run, args) {
      if (!fromAddress('aspect') && settings.aspect === 'square') args.push('aspect=square');
      if (run.replay === null && !fromAddress('control') && settings.control) {
        args.push('control=' + settings.control);
      }
    },

    runStarting: function(run, options) {
      run.typeKeys = options.keys || [];
      run.replayEnd = options.picked ? options.picked.end : 0;
      $('failure').hidden = true;
      $('end').hidden = true;
      $('replay-end').hidden = true;
      withdrawRecording();
      showReplaying(run.replay !== null ? run : null);
      paused = false;
      applyAspect();
      applyLoudness();
    },

    // The address's recording, fetched: how long it plays.
    scriptLoaded: function(run, text, module) {
      if (module) run.replayEnd = module.zebCheckScript(text).end;
    },

    firstPicture: function(run) {
      doneLoading();
      wantAwake();
      // Once the game is up, not while the page loads: on the first visit
      // the worker fetches the site again (from the browser's cache).
      keepForOffline();
    },

    screenChanged: function(run, name) {
      document.documentElement.dataset.zebScreen = name;
      if (name === 'instructions' && run.typeKeys.length > 0) {
        var keys = run.typeKeys;
        run.typeKeys = [];
        keys.forEach(function(key) { run.module.zebPressKey(key); });
      }
    },

    paused: function(run, isPaused) {
      paused = isPaused;
      wantAwake();
    },

    // Every game over offers the recording so far, with the record switch
    // on; it replays to this game over. A notice says where it is.
    gameOver: function(run, score, recording) {
      if (run.replay !== null || !$('record').checked) return;
      var fileName = 'zeb-' + stamp() + '-' + score + '.zs';
      var link = offerRecording(recording, fileName,
                                'download the recording (game over, ' + score + ' points)');
      notify('Game over with ' + score + ' points: the recording of the game is ready' +
             (document.fullscreenElement ? ', and under the picture after fullscreen' : '') + '.',
             {link: link, lasting: 20000});
    },

    runEnded: function(run, result) {
      wantAwake();
      var left = !result.stopped && result.status === 0;
      // A replay that played to the game's own exit (Esc in the menu) ends
      // on the end page as a game left does (a hall of fame's offer is
      // there); one that ends where its input does, on the replay's.
      var exited = left && /^screen "?exit"?$/m.test(result.state);
      if (run.replay !== null && !exited) {
        showReplaying(null);
        // A replay for tools (headless=1) ends on its last picture.
        if (!run.headless && result.status === 0) {
          showReplayEnd(run, 'played to ' + clock(run.module.zebGameClock()));
        }
        return;
      }
      if (run.replay !== null) showReplaying(null);
      // The whole run's recording: under the picture with the record switch
      // on, and always on the end page; a replay's is the recording it plays.
      if (run.replay === null && ($('record').checked || left)) {
        var also = left ? [$('end-recording')] : [];
        offerRecording(result.record, 'zeb-' + stamp() + '.zs', 'download the recording', also);
        $('download').hidden = !$('record').checked;
      }
      if (!left) return;
      // Esc in the menu: the player has left the game.
      $('screen').hidden = true;
      $('end').hidden = false;
      $('again').focus();
    },

    runProblem: function(run, line) {
      doneLoading();
      showReplaying(null);
    },

    downloadFailed: function(run, error) {
      fail('Zeb could not be downloaded: check the connection and reload the page.',
           describe(error));
    },

    hostProblem: function(run, error) {
      fail('Zeb stopped because of a problem in this browser: reload the page to play again ' +
           '(or try another browser if it happens again).', describe(error));
    },

    storageLost: storageLost,

    fullscreenChanged: function(on) {
      // A phone turns to landscape for the game, where it lets a page.
      if (on && screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('landscape').catch(function() {});
      }
    },
  };
})();
