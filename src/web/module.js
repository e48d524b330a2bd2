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
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var kept = '/data';
  FS.mkdir(kept);
  FS.mount(IDBFS, {}, kept);
  FS.mkdir('/run');
  FS.chdir(kept);

  addRunDependency('zeb-storage');
  FS.syncfs(true, function(error) {
    if (error) console.error('zeb: the high scores could not be read:', error);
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
