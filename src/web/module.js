// What runs inside each instance of the game's module, beside the page's
// object (page.js): the files, the speaker's samples and the end of a run.
//
// The page's files: HS.DAT lives in a folder kept in the browser's own
// storage (IndexedDB), read in before the game starts; the run's own files
// (its script, dumps, logs and recording) only in the page's memory.
//
// The game replaces HS.DAT by writing HS.DAT.new, forcing it to the disk,
// renaming it over the old one and forcing the folder. Here forcing a file
// of the kept folder (fsync) puts the whole folder to the storage in one
// IndexedDB transaction, and the game waits for it as for a disk: a tab
// closed during a save leaves the old table or the new one there, never a
// part of one.
//
// A browser that lets the page keep nothing (site data blocked, some private
// windows) has no IndexedDB to give: the folder then lives in the page's
// memory alone, the game plays all the same, and the page says that its
// high scores will not be kept.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var kept = '/data';
  FS.mkdir(kept);
  FS.mkdir('/run');
  var storage = null;
  try {
    storage = typeof indexedDB != 'undefined' ? indexedDB : null;
  } catch (error) {
    // Refused outright.
  }
  if (!storage) {
    FS.chdir(kept);
    Module['zebPage'].storageLost('this browser gives the page no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, kept);
  FS.chdir(kept);

  addRunDependency('zeb-storage');
  FS.syncfs(true, function(error) {
    if (error) {
      console.error('zeb: the high scores could not be read:', error);
      Module['zebPage'].storageLost(String(error.message || error));
    }
    // The table the run starts with, which the hall of fame replays it beside.
    try {
        Module['zebStartTable'] = FS.readFile(kept + '/HS.DAT');
    } catch (e) {
        Module['zebStartTable'] = null;
    }
    // A run of the hall of fame plays with the entry's table, in a folder of
    // the page's memory: the player's table stays as it is.
    if (Module['zebHallTable'] !== undefined) {
        FS.mkdir('/hall');
        if (Module['zebHallTable'] !== null) FS.writeFile('/hall/HS.DAT', Module['zebHallTable']);
        FS.chdir('/hall');
    }
    removeRunDependency('zeb-storage');
  });
});

// The speaker's samples for the page's audio: `out` filled with the next
// samples as of performance.now() nowMs; false while the speaker is not open.
Module['zebSpeakerOpen'] = function(sampleRate, latencyMs) {
  _zeb_speaker_open(sampleRate, latencyMs);
};
Module['zebSpeakerRender'] = function(out, nowMs) {
  var p = _zeb_speaker_render(out.length, nowMs);
  if (!p) return false;
  out.set(HEAPF32.subarray(p >> 2, (p >> 2) + out.length));
  return true;
};
// Nothing sounds and nothing is waiting to.
Module['zebSpeakerQuiet'] = function() {
  return _zeb_speaker_quiet() != 0;
};

// The page has laid the canvas out at width x height pixels.
Module['zebCanvasSize'] = function(width, height) {
  _zeb_canvas_size(width, height);
};

// What the page's own controls (controls.js) send the game: a key by its
// script name ("P", "Enter", "Left") and typed text into the keyboard
// queue, the touch stick (x and y from -1 to 1, held or let go) and its
// button, the pause and its end, and the player leaving.
Module['zebKey'] = function(name) {
  stringToUTF8(name, _zeb_page_text(), 64);
  _zeb_page_key();
};
Module['zebType'] = function(text) {
  // One character at a time: the page's text holds a few bytes only.
  for (var c of text) {
    stringToUTF8(c, _zeb_page_text(), 64);
    _zeb_page_type();
  }
};
Module['zebStick'] = function(x, y, held) {
  _zeb_page_stick(x, y, held ? 1 : 0);
};
Module['zebButton'] = function(down) {
  _zeb_page_button(down ? 1 : 0);
};
Module['zebPause'] = function() {
  _zeb_page_pause();
};
Module['zebGoOn'] = function() {
  _zeb_page_go_on();
};
Module['zebLeave'] = function() {
  _zeb_page_leave();
};

// Another run takes the page: this one hears no more keys and never wakes.
Module['zebStop'] = function() {
  Module['zebPage'].stopped = true;
  JSEvents.removeAllEventListeners();
};

// ---- what the page asks of a run (app.js) ----

// A text handed to the game's readers (src/web/page_checks.cpp), as UTF-8;
// the buffer ends in a NUL, so it is a C string as well.
function zebHandText(text) {
  var bytes = new TextEncoder().encode(text);
  var p = _zeb_text_buffer(bytes.length);
  HEAPU8.set(bytes, p);
  return p;
}

// A picked file as an input script: '' when the script parser takes it,
// else its problem ("LINE: what is wrong"); `end` the time of its last event.
Module['zebCheckScript'] = function(text) {
  zebHandText(text);
  var problem = UTF8ToString(_zeb_check_script());
  return {problem: problem, end: _zeb_checked_script_end()};
};

// Lines of zeb.conf read for key bindings: [{line, name, pc}] and
// [{line, what}].
Module['zebReadKeyBindings'] = function(text) {
  zebHandText(text);
  var bindings = [];
  var problems = [];
  UTF8ToString(_zeb_read_key_bindings()).split('\n').forEach(function(row) {
    if (row === '') return;
    var cells = row.split('\t');
    var line = Number(cells[0]);
    if (cells[1] === '') problems.push({line: line, what: cells.slice(2).join('\t')});
    else bindings.push({line: line, name: cells[1], pc: cells[2]});
  });
  return {bindings: bindings, problems: problems};
};

// A PC key typed for the player, by its script name; false for a name that
// is no PC key.
Module['zebPressKey'] = function(name) {
  return _zeb_press_key(zebHandText(name)) != 0;
};

// The player went into one of the page's panels: the game is held.
Module['zebHoldGame'] = function() {
  _zeb_hold_game();
};

// The game clock, in counts.
Module['zebGameClock'] = function() {
  return _zeb_game_clock();
};

// The screenshot's picture (1x, or the 4:3 blow-up), as an ImageData.
Module['zebScreenshot'] = function(scaled) {
  var p = _zeb_screenshot(scaled ? 1 : 0);
  if (!p) return null;
  var width = HEAP32[p >> 2];
  var height = HEAP32[(p >> 2) + 1];
  var pixels = HEAP32[(p >> 2) + 2];
  return new ImageData(new Uint8ClampedArray(HEAPU8.slice(pixels, pixels + width * height * 4).buffer),
                       width, height);
};
