// The page around the game: the picture, the sound, the controls under the
// picture, and the start and end of a run. Every run is one instance of the
// game's module (createZeb); a recording picked from a file, or "play again",
// starts a fresh one in place of the last. The controls beside the picture
// (touch, the pad's typing, the notices) are controls.js's.
(function() {
  'use strict';

  var view = document.getElementById('view');
  var screen = document.getElementById('screen');
  var message = document.getElementById('message');
  var ending = document.getElementById('end');
  var recordSwitch = document.getElementById('record');
  var picker = document.getElementById('pick');
  var fullscreenButton = document.getElementById('fullscreen');
  var againButton = document.getElementById('again');
  var download = document.getElementById('download');
  // The picture is shown on a grid of canvases (tiles) that together have
  // as many pixels as the picture covers on the screen; the game's program
  // blows the picture up exactly as the desktop's window does (sharp, 4:3 or
  // square pixels), so the page only copies pixels. The browser hands on a
  // changed canvas whole for every picture: in tiles, a robot's step hands
  // on a sixteenth of the screen instead of all of it. Each tile is a
  // canvas of its own outside the page's other drawing (desynchronized), so
  // its changes go on without compositing the page again.
  var TILE_COLUMNS = 4;
  var TILE_ROWS = 4;
  var tiles = [];  // {element, context, x, y, width, height}, in the picture's pixels
  var pictureWidth = 0;
  var pictureHeight = 0;
  var tilesRatio = 0;
  var aspectSquare = false;
  var current = null;  // the page object of the run that has the page

  var params = new URLSearchParams(location.search);

  // The control the player chose with C in the menu, kept in the browser's
  // storage for the site and taken at the next start unless the address
  // names one. A browser that keeps nothing (storage turned off) forgets it.
  var CONTROL_KEY = 'zeb-control';
  function rememberedControl() {
    try {
      return localStorage.getItem(CONTROL_KEY) || '';
    } catch (error) {
      return '';
    }
  }
  function rememberControl(control) {
    try {
      localStorage.setItem(CONTROL_KEY, control);
    } catch (error) {
      console.error('zeb: the control could not be remembered:', error);
    }
  }

  function layout() {
    var aspect = aspectSquare ? 320 / 200 : 4 / 3;
    var ratio = window.devicePixelRatio || 1;
    var areaWidth = Math.floor(view.clientWidth * ratio);
    var areaHeight = Math.floor(view.clientHeight * ratio);
    var width = areaWidth;
    var height = Math.floor(width / aspect);
    if (height > areaHeight) {
      height = areaHeight;
      width = Math.floor(height * aspect);
    }
    width = Math.max(1, width);
    height = Math.max(1, height);
    screen.style.width = width / ratio + 'px';
    screen.style.height = height / ratio + 'px';
    if (pictureWidth === width && pictureHeight === height) {
      if (tilesRatio !== ratio) placeTiles(ratio);
      return;
    }
    pictureWidth = width;
    pictureHeight = height;
    cutTiles();
    placeTiles(ratio);
    if (current !== null && current.module !== null) current.module.zebCanvasSize(width, height);
  }

  function cutTiles() {
    while (screen.firstChild) screen.removeChild(screen.firstChild);
    tiles = [];
    for (var row = 0; row < TILE_ROWS; row++) {
      var y = Math.floor(row * pictureHeight / TILE_ROWS);
      var height = Math.floor((row + 1) * pictureHeight / TILE_ROWS) - y;
      for (var column = 0; column < TILE_COLUMNS; column++) {
        var x = Math.floor(column * pictureWidth / TILE_COLUMNS);
        var width = Math.floor((column + 1) * pictureWidth / TILE_COLUMNS) - x;
        if (width <= 0 || height <= 0) continue;
        var tile = document.createElement('canvas');
        tile.width = width;
        tile.height = height;
        tile.dataset.x = x;
        tile.dataset.y = y;
        screen.appendChild(tile);
        tiles.push({
          element: tile,
          context: tile.getContext('2d', {alpha: false, desynchronized: true}),
          x: x, y: y, width: width, height: height,
        });
      }
    }
  }

  // Each tile at its place in screen pixels: CSS pixels are screen pixels
  // over the device's pixel ratio.
  function placeTiles(ratio) {
    tilesRatio = ratio;
    for (var i = 0; i < tiles.length; i++) {
      var tile = tiles[i];
      tile.element.style.left = tile.x / ratio + 'px';
      tile.element.style.top = tile.y / ratio + 'px';
      tile.element.style.width = tile.width / ratio + 'px';
      tile.element.style.height = tile.height / ratio + 'px';
    }
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  }
  fullscreenButton.addEventListener('click', function() {
    fullscreenButton.blur();
    toggleFullscreen();
  });

  // ---- sound: Web Audio, started by the first key (browsers refuse sound
  // before the player does something), resting while the speaker is silent.
  // The page's menu mutes it (the game's own sound switch is S in its menu).
  var speaker = {context: null, node: null, module: null, resting: false, muted: false};
  window.zebAudio = {started: false, callbacks: 0, loud: 0};

  function startSound() {
    var run = current;
    // Audio made before the browser allowed it (at a pad's button) waits
    // for the next key or touch.
    if (speaker.context !== null && speaker.context.state === 'suspended' && !speaker.resting) {
      speaker.context.resume();
    }
    if (speaker.context !== null || run === null || run.module === null || run.headless) return;
    var AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    var audio = new AudioContext();
    // 1024 samples a callback; the notes are placed two buffers and 10 ms
    // behind real time, so one handed over now still starts on its time.
    var node = audio.createScriptProcessor(1024, 0, 1);
    var module = run.module;
    module.zebSpeakerOpen(audio.sampleRate, 2 * 1024 / audio.sampleRate * 1000 + 10);
    var quietCallbacks = 0;
    node.onaudioprocess = function(event) {
      var out = event.outputBuffer.getChannelData(0);
      window.zebAudio.callbacks++;
      if (speaker.module !== module || !module.zebSpeakerRender(out, performance.now())) {
        out.fill(0);
        return;
      }
      if (speaker.muted) out.fill(0);
      for (var i = 0; i < out.length; i++) {
        if (out[i] > 0.001 || out[i] < -0.001) {
          window.zebAudio.loud++;
          break;
        }
      }
      // A silent speaker lets the audio rest: a waiting page costs nothing.
      quietCallbacks = module.zebSpeakerQuiet() ? quietCallbacks + 1 : 0;
      if (quietCallbacks > 8 && !speaker.resting) {
        speaker.resting = true;
        audio.suspend();
      }
    };
    node.connect(audio.destination);
    speaker.context = audio;
    speaker.node = node;
    speaker.module = module;
    window.zebAudio.started = true;
  }

  function stopSound() {
    if (speaker.context === null) return;
    speaker.node.disconnect();
    speaker.context.close();
    speaker.context = null;
    speaker.node = null;
    speaker.module = null;
    speaker.resting = false;
  }

  // The first key (or click) of the page starts the sound; F11 and
  // Alt+Enter toggle fullscreen as on the desktop.
  window.addEventListener('keydown', function(event) {
    startSound();
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
    }
  }, true);
  window.addEventListener('pointerdown', startSound, true);

  var controls = createZebControls({
    layout: layout,
    toggleFullscreen: toggleFullscreen,
    setMuted: function(muted) { speaker.muted = muted; },
    again: function() { startRun(null); },
  });

  // ---- runs ----

  // A run ends by exit(), which Emscripten throws. When the game was
  // resumed after a wait (a timer, a fetch, the browser's storage), it comes
  // out as an uncaught exception; the run's end has been handed to the page
  // by then, so it is no error of the page.
  function isRunEnd(error) {
    return error !== null && typeof error === 'object' && error.name === 'ExitStatus';
  }
  window.addEventListener('error', function(event) {
    if (isRunEnd(event.error)) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', function(event) {
    if (isRunEnd(event.reason)) event.preventDefault();
  });

  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return btoa(text);
  }

  function offerRecording(text) {
    if (download.href) URL.revokeObjectURL(download.href);
    var stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
    download.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    download.download = 'zeb-' + stamp + '.zs';
    download.hidden = false;
  }

  // The page's object for one run: what the game's module calls
  // (library_zeb.js), and the run's own state.
  function newRun(picked) {
    return {
      stopped: false,
      module: null,
      headless: false,
      lastError: '',
      pictureData: null,

      setup: function(module, square, headless, scripted) {
        this.module = module;
        this.headless = headless;
        aspectSquare = square;
        controls.runStarted(module, headless, scripted);
        layout();
        module.zebCanvasSize(pictureWidth, pictureHeight);
      },

      // A changed rectangle of the RGBA picture, which is the tiles' size,
      // copied into the tiles it covers.
      showPicture: function(heap, rgba, width, height, x, y, w, h) {
        if (this.stopped || width !== pictureWidth || height !== pictureHeight) return;
        // For the figures: when the page first showed the game.
        if (window.zebFirstPicture === undefined) window.zebFirstPicture = performance.now();
        // The view over the game's memory is kept from picture to picture.
        var pixels = this.pictureData;
        if (pixels === null || pixels.data.buffer !== heap.buffer ||
            pixels.data.byteOffset !== rgba || pixels.width !== width || pixels.height !== height) {
          pixels = new ImageData(new Uint8ClampedArray(heap.buffer, rgba, width * height * 4),
                                 width, height);
          this.pictureData = pixels;
        }
        for (var i = 0; i < tiles.length; i++) {
          var tile = tiles[i];
          var left = Math.max(x, tile.x);
          var top = Math.max(y, tile.y);
          var right = Math.min(x + w, tile.x + tile.width);
          var bottom = Math.min(y + h, tile.y + tile.height);
          if (left < right && top < bottom) {
            tile.context.putImageData(pixels, -tile.x, -tile.y, left, top, right - left,
                                      bottom - top);
          }
        }
      },

      speakerWanted: function(module) {
        if (speaker.module === module && speaker.resting) {
          speaker.resting = false;
          speaker.context.resume();
        }
      },

      rememberedControl: rememberedControl,
      rememberControl: rememberControl,

      paused: function(paused) {
        controls.paused(paused);
      },

      // The screen the game is on, and whether the keyboard is the control.
      view: function(screenName, keyboard) {
        controls.view(screenName, keyboard);
      },

      // The first pad: there or not, and its buttons held. Its first press
      // may start the sound where the browser takes it for the player's act.
      pad: function(present, buttons) {
        if (buttons !== 0) startSound();
        controls.pad(present, buttons);
      },

      problem: function(line) {
        screen.hidden = true;
        message.textContent = line;
        message.hidden = false;
      },

      // The text of the run's script: the picked file, or the address's
      // script fetched from this site, relative to the page.
      loadScript: function(name) {
        if (picked) return Promise.resolve(picked.text);
        return fetch(name, {cache: 'no-cache'}).then(function(response) {
          if (!response.ok) throw response.status + ' ' + response.statusText;
          return response.text();
        }, function(error) {
          throw String(error.message || error);
        });
      },

      runEnded: function(result) {
        window.zebResult = {
          status: result.status,
          state: result.state,
          screen: base64(result.screen),
          sound: result.sound,
        };
        if (recordSwitch.checked) offerRecording(result.record);
        if (window.zebHall) window.zebHall.runEnded(result, this.module);
        stopSound();
        var left = !result.stopped && result.status === 0;
        controls.runEnded(left);
        if (result.stopped) return;
        if (result.status !== 0) {
          // A failed file operation: the line the desktop program writes.
          this.problem(this.lastError || 'zeb: the game ended with status ' + result.status);
          return;
        }
        // Esc in the menu, or Leave in the page's menu: the player has left the game.
        screen.hidden = true;
        ending.hidden = false;
      },
    };
  }

  function startRun(picked) {
    if (current !== null && current.module !== null) current.module.zebStop();
    stopSound();
    controls.runEnded(false);
    ending.hidden = true;
    message.hidden = true;
    screen.hidden = false;
    delete window.zebResult;
    // The address's options, with a picked recording in place of its script.
    var args = [];
    params.forEach(function(value, name) {
      if (!(picked && name === 'script')) args.push(name + '=' + value);
    });
    if (picked) args.push('script=' + picked.name);
    var run = newRun(picked);
    current = run;
    createZeb({
        arguments: args,
        zebPage: run,
        // A run of the hall of fame plays beside its own HS.DAT (hall.js).
        zebHallTable: picked && picked.table !== undefined ? picked.table : undefined,
        printErr: function(line) {
            run.lastError = line;
            console.error(line);
        },
    });
  }

  picker.addEventListener('change', function() {
    var file = picker.files[0];
    picker.value = '';
    picker.blur();
    if (!file) return;
    file.text().then(function(text) {
      startRun({name: file.name, text: text});
    });
  });
  recordSwitch.addEventListener('change', function() { recordSwitch.blur(); });
  againButton.addEventListener('click', function() {
    againButton.blur();
    startRun(null);
  });

  // The hall of fame, where the site has one, may name the first run (hall.js).
  if (window.zebHall) window.zebHall.start(startRun);
  else startRun(null);
})();
