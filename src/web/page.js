// The page around the game: the picture, the sound and the start and end of
// a run. Every run is one instance of the game's module (createZeb), all
// made from the one copy of the game's code the page fetched; a recording,
// or a new game from an end page, starts a fresh one in place of the last.
// What the page offers around the runs (replays, recordings, settings, the
// end pages, offline play) is app.js's (zebApp), told of each run here; the
// controls beside the picture (touch, the pad's typing, the page's menu, the
// notices) are controls.js's.
(function() {
  'use strict';

  var app = window.zebApp;
  var view = document.getElementById('view');
  var screen = document.getElementById('screen');
  var message = document.getElementById('message');
  var fullscreenButton = document.getElementById('fullscreen');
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
  document.addEventListener('fullscreenchange', function() {
    layout();
    app.fullscreenChanged(document.fullscreenElement !== null);
  });

  // The picture's shape, changed while a run shows it (the settings).
  function setAspect(square) {
    if (aspectSquare === square) return;
    aspectSquare = square;
    layout();
  }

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
  // The player's volume (the settings) is a gain after the speaker's wave;
  // the page's menu mutes it (the game's own sound switch is S in its menu).
  var speaker = {context: null, node: null, gain: null, module: null, resting: false,
                 muted: false};
  var loudness = 1;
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
    var gain = audio.createGain();
    gain.gain.value = loudness;
    node.connect(gain);
    gain.connect(audio.destination);
    speaker.context = audio;
    speaker.node = node;
    speaker.gain = gain;
    speaker.module = module;
    window.zebAudio.started = true;
  }

  function stopSound() {
    if (speaker.context === null) return;
    speaker.node.disconnect();
    speaker.gain.disconnect();
    speaker.context.close();
    speaker.context = null;
    speaker.node = null;
    speaker.gain = null;
    speaker.module = null;
    speaker.resting = false;
  }

  // 0 (mute) to 1, at once.
  function setLoudness(fraction) {
    loudness = fraction;
    if (speaker.gain !== null) speaker.gain.gain.value = fraction;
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
    // A pad's press on the end page plays again as its button does.
    again: function() { document.getElementById('again').click(); },
  });

  // ---- runs ----

  // A run ends by exit(), which Emscripten throws. When the game was
  // resumed after a wait (a timer, a fetch, the browser's storage), it comes
  // out as an uncaught exception; the run's end has been handed to the page
  // by then, so it is no error of the page.
  function isRunEnd(error) {
    return error !== null && typeof error === 'object' && error.name === 'ExitStatus';
  }
  // Anything else that comes out of the game's code (a trap of WebAssembly,
  // or a failure of the browser under the host's calls) has stopped the
  // game: the page says so.
  function fromTheGame(error) {
    return (typeof WebAssembly === 'object' && error instanceof WebAssembly.RuntimeError) ||
        (error instanceof Error && /wasm/.test(String(error.stack)));
  }
  function ranIntoProblem(event, error) {
    if (isRunEnd(error)) {
      event.preventDefault();
      return;
    }
    if (current === null || current.stopped || current.ended || !fromTheGame(error)) return;
    current.stopped = true;
    stopSound();
    app.hostProblem(current, error);
  }
  window.addEventListener('error', function(event) {
    ranIntoProblem(event, event.error);
  });
  window.addEventListener('unhandledrejection', function(event) {
    ranIntoProblem(event, event.reason);
  });

  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return btoa(text);
  }

  // The page's object for one run: what the game's module calls
  // (library_zeb.js), and the run's own state. `replay` names the recording
  // it plays (picked from a file, or the address's script), null for a game
  // played at the page.
  function newRun(picked, replay) {
    return {
      stopped: false,
      ended: false,
      module: null,
      headless: false,
      lastError: '',
      pictureData: null,
      picked: picked,
      replay: replay,
      screen: '',
      pictures: 0,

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
        if (this.pictures++ === 0) app.firstPicture(this);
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
        app.paused(this, paused);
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
        app.runProblem(this, line);
      },

      // The game went to another screen ("menu", "room", "gameOver", ...).
      screenChanged: function(name) {
        this.screen = name;
        app.screenChanged(this, name);
      },

      // A game is over: its score, and the recording of the run so far.
      gameOver: function(score, recording) {
        app.gameOver(this, score, recording);
      },

      // The storage that keeps the high scores cannot be had.
      storageLost: function(why) {
        app.storageLost(why);
      },

      // The text of the run's script: the picked file, or the address's
      // script fetched from this site, relative to the page.
      loadScript: function(name, module) {
        var run = this;
        if (picked) {
          // A hall of fame's entry comes unchecked: how long it plays.
          if (picked.end === undefined) app.scriptLoaded(run, picked.text, module);
          return Promise.resolve(picked.text);
        }
        return fetch(name, {cache: 'no-cache'}).then(function(response) {
          if (!response.ok) throw response.status + ' ' + response.statusText;
          return response.text();
        }, function(error) {
          throw String(error.message || error);
        }).then(function(text) {
          app.scriptLoaded(run, text, module);
          return text;
        });
      },

      runEnded: function(result) {
        this.ended = true;
        window.zebResult = {
          status: result.status,
          state: result.state,
          screen: base64(result.screen),
          sound: result.sound,
        };
        if (window.zebHall) window.zebHall.runEnded(result, this.module);
        stopSound();
        // Esc in the menu, or Leave in the page's menu: the player has left
        // the game, and the end page offers another.
        var left = !result.stopped && result.status === 0 && this.replay === null;
        controls.runEnded(left);
        if (result.status !== 0) {
          // A failed file operation: the line the desktop program writes.
          this.problem(this.lastError || 'zeb: the game ended with status ' + result.status);
        }
        app.runEnded(this, result);
      },
    };
  }

  // The game's code, fetched and compiled once for every run of the page:
  // a new game or a replay starts at once, and with the network gone.
  var gameCode = null;
  function compileGame() {
    function fetchAndCompile() {
      return fetch('zeb.wasm', {credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error('zeb.wasm: ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function(bytes) {
        return WebAssembly.compile(bytes);
      });
    }
    if (gameCode === null) {
      // Streaming compiles as the file comes, when the server says it is
      // WebAssembly; otherwise the file is taken whole.
      gameCode = WebAssembly.compileStreaming
          ? WebAssembly.compileStreaming(fetch('zeb.wasm', {credentials: 'same-origin'}))
                .catch(fetchAndCompile)
          : fetchAndCompile();
    }
    return gameCode;
  }

  // A new run in place of the one that has the page: `picked` a recording
  // picked from a file ({name, text}), or `live` for a game played at the
  // page even when the address names a script. The address's other options
  // hold for it.
  function startRun(options) {
    options = options || {};
    var picked = options.picked || null;
    if (current !== null && current.module !== null) current.module.zebStop();
    if (current !== null) current.stopped = true;
    stopSound();
    controls.runEnded(false);
    message.hidden = true;
    screen.hidden = false;
    delete window.zebResult;
    var args = [];
    params.forEach(function(value, name) {
      if (!((picked || options.live) && name === 'script')) args.push(name + '=' + value);
    });
    if (picked) args.push('script=' + picked.name);
    var replay = picked ? picked.name : (!options.live && params.get('script')) || null;
    var run = newRun(picked, replay);
    app.runArguments(run, args);
    current = run;
    app.runStarting(run, options);
    createZeb({
      arguments: args,
      zebPage: run,
      // A run of the hall of fame plays beside its own HS.DAT (hall.js).
      zebHallTable: picked && picked.table !== undefined ? picked.table : undefined,
      printErr: function(line) {
        run.lastError = line;
        console.error(line);
      },
      instantiateWasm: function(imports, receive) {
        compileGame().then(function(code) {
          return WebAssembly.instantiate(code, imports);
        }).then(function(instance) {
          if (!run.stopped) receive(instance);
        }, function(error) {
          if (!run.stopped) app.downloadFailed(run, error);
        });
        return {};
      },
      onAbort: function(what) {
        run.lastError = String(what);
      },
    });
  }

  // The run that has the page stops where it is (a replay the player
  // stops); its picture stays.
  function stopRun() {
    if (current === null) return;
    if (current.module !== null) current.module.zebStop();
    current.stopped = true;
    stopSound();
    controls.runEnded(false);
  }

  // The first run: the hall of fame, where the site has one, may name it
  // (hall.js, an entry's recording with its own table); else the page's own.
  function firstRun() {
    if (!window.zebHall) {
      startRun({});
      return;
    }
    window.zebHall.start(function(picked) {
      startRun(picked ? {picked: picked} : {});
    });
  }

  // What app.js may do with the page.
  app.attach({
    params: params,
    firstRun: firstRun,
    startRun: startRun,
    stopRun: stopRun,
    currentRun: function() { return current; },
    setAspect: setAspect,
    setLoudness: setLoudness,
  });
})();
