// The page's side of the browser host (src/host/web/host.cpp) and of the
// page's program (src/web/web_main.cpp): the few things only JavaScript can
// do. Everything about the page itself (canvas, sound, controls) is done by
// the page object of page.js, handed in as Module.zebPage.
mergeInto(LibraryManager.library, {
  // A wait of the game: the page is given back to the browser until the
  // deadline or until zeb_wake. A stopped run never wakes again.
  zeb_wait_until: function(untilMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (Module.zebPage.stopped) return;
      var done = false;
      var timer = 0;
      function finish() {
        if (done || Module.zebPage.stopped) return;
        done = true;
        clearTimeout(timer);
        Module.zebWakeUp = null;
        wakeUp();
      }
      Module.zebWakeUp = finish;
      // Whole milliseconds, rounded up: a timer that fires early only
      // costs another wake.
      timer = setTimeout(finish, Math.max(0, Math.ceil(untilMs - performance.now())));
    });
  },

  // Called from inside an event's handler: the game resumes once the handler
  // is over, never inside it.
  zeb_wake: function() {
    var wake = Module.zebWakeUp;
    if (wake) Promise.resolve().then(wake);
  },

  zeb_show_picture: function(rgba, width, height, x, y, w, h) {
    Module.zebPage.showPicture(HEAPU8, rgba, width, height, x, y, w, h);
  },

  zeb_speaker_wanted: function() {
    Module.zebPage.speakerWanted(Module);
  },

  zeb_page_paused: function(paused) {
    Module.zebPage.paused(paused != 0);
  },

  zeb_page_view: function(screen, keyboard) {
    Module.zebPage.view(UTF8ToString(screen), keyboard != 0);
  },

  zeb_page_pad: function(present, buttons) {
    Module.zebPage.pad(present != 0, buttons);
  },

  zeb_page_problem: function(line) {
    Module.zebPage.problem(UTF8ToString(line));
  },

  zeb_page_screen: function(name) {
    Module.zebPage.screenChanged(UTF8ToString(name));
  },

  zeb_page_game_over: function(score, recording, recordingLength) {
    var text = '';
    for (var i = 0; i < recordingLength; i += 8192) {
      text += String.fromCharCode.apply(
          null, HEAPU8.subarray(recording + i, recording + Math.min(recordingLength, i + 8192)));
    }
    Module.zebPage.gameOver(score, text);
  },

  zeb_page_setup__deps: ['$IDBFS'],
  zeb_page_setup: function(aspectSquare, headless, scripted) {
    Module.zebPage.setup(Module, aspectSquare != 0, headless != 0, scripted != 0);
  },

  // The script of the run: the file the player picked, or the one the
  // address names, fetched from this site.
  zeb_load_script: function(path, into, problem, capacity) {
    return Asyncify.handleSleep(function(wakeUp) {
      var name = UTF8ToString(path);
      var file = UTF8ToString(into);
      Module.zebPage.loadScript(name, Module).then(
          function(text) {
              FS.writeFile(file, text);
              wakeUp(0);
          },
          function(why) {
              stringToUTF8('cannot read script \'' + name + '\': ' + why, problem, capacity);
              wakeUp(1);
          });
    });
  },

  // The control the player last chose with C in the menu: 1 the keyboard,
  // 2 the joystick, 0 none.
  zeb_remembered_control: function() {
    var control = Module.zebPage.rememberedControl();
    return control === 'keyboard' ? 1 : control === 'joystick' ? 2 : 0;
  },

  zeb_remember_control: function(keyboard) {
    Module.zebPage.rememberControl(keyboard ? 'keyboard' : 'joystick');
  },

  zeb_run_ended__deps: ['$JSEvents'],
  zeb_run_ended: function(status, stopped, state, stateLength, screen, screenLength, sound,
                          soundLength, record, recordLength) {
    function bytes(p, n) { return HEAPU8.slice(p, p + n); }
    // One character per byte, as the files hold them.
    function text(p, n) {
      var out = '';
      for (var i = 0; i < n; i += 8192) {
        out += String.fromCharCode.apply(null, HEAPU8.subarray(p + i, p + Math.min(n, i + 8192)));
      }
      return out;
    }
    // The run hears no more keys: the page's own controls have them again.
    JSEvents.removeAllEventListeners();
    Module.zebPage.runEnded({
      status: status,
      stopped: stopped != 0,
      state: text(state, stateLength),
      screen: bytes(screen, screenLength),
      sound: text(sound, soundLength),
      record: text(record, recordLength),
    });
  },
});
