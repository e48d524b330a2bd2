// The page's own controls around the picture: the touch controls of a touch
// screen, the name field that brings up a phone's keyboard, what a gamepad
// types where the game wants keys (the title, the level prompt, the name
// entry), the page's menu with its way out, and the notices over the
// picture. They follow the screen the game is on and the control in force,
// as the game's program tells the page, and send the game only what a
// player's device would: a key into the keyboard queue, as a typed key goes
// (so a recording holds it), and the touch stick and its button as the
// pad's. Everything here answers an event; nothing runs while nothing
// happens. page.js makes one and hands it each run (createZebControls).
function createZebControls(page) {
  'use strict';

  var stage = document.getElementById('stage');
  var view = document.getElementById('view');
  var pausedNote = document.getElementById('paused');
  var notice = document.getElementById('hint');
  var menu = document.getElementById('menu');
  var help = document.getElementById('help');
  var nameForm = document.getElementById('name-form');
  var nameField = document.getElementById('name-field');
  var stick = document.getElementById('stick');
  var knob = document.getElementById('knob');
  var menuKey = document.getElementById('menu-key');
  var pads = [document.getElementById('left'), document.getElementById('right')];
  var shownOn = Array.prototype.slice.call(document.querySelectorAll('[data-when]'));
  var menuItems = Array.prototype.slice.call(menu.querySelectorAll('button'));
  var CONTROL = '[data-zeb-key], [data-zeb-button], [data-zeb-stick], #menu-key';

  // The pad's buttons as the game's program hands them on: the standard
  // layout's, bit by bit (the left stick pushed far counts as the D-pad).
  var A = 1 << 0, B = 1 << 1, BACK = 1 << 8, START = 1 << 9;
  var UP = 1 << 12, DOWN = 1 << 13, LEFT = 1 << 14, RIGHT = 1 << 15;

  // The pad's letters for a name, in the order up steps through them. No
  // comma: the name entry refuses it.
  var LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-!';

  var HELP = [
    'Keyboard: the arrows walk and climb, End and PgDn take one step, Space jumps. ' +
        'In the menu P plays, S switches the sound, C the control, V shows the high ' +
        'scores, Esc leaves. Ctrl+NumLock or Pause pauses.',
    'Touch: under joystick control the stick moves Zeb and the round key jumps; under ' +
        'keyboard control the arrows, End, PgDn and Space. The keys beside the picture ' +
        'are the ones the game asks for now; \u2630 opens this menu, a tap ends a pause.',
    'Pad: the left stick or the D-pad moves Zeb, A jumps, and A in the menu plays. Any ' +
        'button passes the title. At the level prompt up and down choose, A plays. For a ' +
        'name up and down choose a letter, A or right types it, B erases, Start ends. ' +
        'Start or Back opens this menu.',
  ].join('\n\n');

  var touchScreen = matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window ||
      navigator.maxTouchPoints > 0;

  var s = {
    run: null,        // the run's module while it goes on
    devices: false,   // the run plays the player's devices (not headless, no script)
    touchOn: false,   // the touch controls are shown
    stickPlugged: false,  // the run has been told the touch stick is there
    screen: '',       // the screen the game is on
    keyboard: false,  // the keyboard is the control in force
    paused: false,
    device: touchScreen ? 'touch' : 'keys',  // what the player holds, for the notices
    padPresent: false,
    padMask: 0,
    padFresh: true,   // the run's first word of the pad: buttons held then are no presses
    level: 1,         // the pad's level at the level prompt
    letter: 0,        // the pad's letter in the name entry
    armed: '',        // where a pad button was pressed that types when let go
    menuOpen: false,
    menuIndex: 0,
    muted: false,
    typedName: '',    // what the name field has typed into the game
    shown: '',        // what render() last showed
  };
  var held = {};      // by pointer: {element, timer}
  var buttonFingers = 0;
  var endPoll = 0;

  function send(what, a, b, c) {
    if (s.run !== null) s.run[what](a, b, c);
  }

  function key(name) {
    send('zebKey', name);
  }

  // What the player needs now: the keys of the title, the menu, the level
  // prompt or the name entry, or the controls of play under the control in
  // force; nothing while a halftime show or game over plays.
  function mode() {
    if (s.run === null) return '';
    switch (s.screen) {
      case 'instructions':
      case 'title':
        return 'start';
      case 'menu':
      case 'highScores':
        return 'menu';
      case 'levelPrompt':
        return 'level';
      case 'nameEntry':
        return 'name';
      case 'room':
        return s.keyboard ? 'keys' : 'stick';
    }
    return '';
  }

  function visibleItems() {
    return menuItems.filter(function(item) { return !item.hidden; });
  }

  // The notice over the picture: what to do now with the device in hand.
  // Parts at odd places are shown large (the pad's level or letter).
  function noticeParts() {
    if (s.run === null || !s.devices || s.paused || s.menuOpen) return [];
    if (s.screen === 'levelPrompt') {
      if (s.device === 'pad') {
        return ['Level', String(s.level), 'up and down change it, A plays it'];
      }
      return [s.device === 'touch' ? 'Tap a level, 1 to 5' : 'Type a level, 1 to 5'];
    }
    if (s.screen === 'nameEntry') {
      if (s.device === 'pad') {
        return ['Letter', LETTERS[s.letter] === ' ' ? '\u2423' : LETTERS[s.letter],
                'up and down change it, A or right types it, B erases, Start ends'];
      }
      if (s.device === 'touch') return ['Tap the field to type your name, then Enter'];
      return ['Type your name, then Enter'];
    }
    var playing = s.screen === 'title' || s.screen === 'menu' || s.screen === 'room';
    if (playing && !s.keyboard && !s.padPresent && !s.touchOn) {
      return ['No joystick: C in the menu switches to the keyboard (a pad shows once a button ' +
              'of it is pressed)'];
    }
    if (s.screen === 'menu' && s.keyboard && s.padPresent && s.device === 'pad') {
      return ['Keyboard control: the pad plays under joystick control (Start, then C)'];
    }
    return [];
  }

  function pausedText() {
    if (s.device === 'pad') return 'paused \u2014 press a button to go on';
    if (s.device === 'touch') return 'paused \u2014 tap to go on';
    return 'paused \u2014 press a key, or click, to go on';
  }

  function render() {
    var touch = touchScreen && s.devices;
    if (touch !== s.touchOn) {
      s.touchOn = touch;
      document.body.classList.toggle('touch', touch);
      page.layout();
    }
    // The touch stick is there, centred, as a pad plugged in is, once the
    // game has started to look at its devices.
    if (s.touchOn && !s.stickPlugged && s.run !== null && s.screen !== '') {
      s.stickPlugged = true;
      send('zebStick', 0, 0, false);
    }
    var m = mode();
    var parts = noticeParts();
    var shown = [m, s.screen, s.keyboard, s.paused, s.device, s.menuOpen, s.menuIndex, s.muted,
                 s.run !== null, help.hidden].concat(parts).join('|');
    if (shown === s.shown) return;
    s.shown = shown;

    stage.dataset.screen = s.screen;
    stage.dataset.control = s.keyboard ? 'keyboard' : 'joystick';
    stage.dataset.mode = m;
    for (var i = 0; i < shownOn.length; i++) {
      shownOn[i].hidden = shownOn[i].dataset.when.split(' ').indexOf(m) < 0;
    }
    menuKey.hidden = s.run === null;

    menu.hidden = !s.menuOpen;
    menuItems.forEach(function(item) {
      item.hidden = item.dataset.on !== undefined && item.dataset.on !== s.screen;
      if (item.dataset.item === 'sound') item.textContent = 'Sound: ' + (s.muted ? 'off' : 'on');
    });
    var items = visibleItems();
    s.menuIndex = Math.min(s.menuIndex, items.length - 1);
    menuItems.forEach(function(item) {
      item.classList.toggle('selected', item === items[s.menuIndex]);
    });

    pausedNote.hidden = !s.paused || s.menuOpen;
    pausedNote.textContent = pausedText();

    notice.hidden = parts.length === 0;
    notice.textContent = '';
    parts.forEach(function(part, i) {
      if (i > 0) notice.appendChild(document.createTextNode(' '));
      if (i % 2 === 0) {
        notice.appendChild(document.createTextNode(part));
      } else {
        var big = document.createElement('b');
        big.textContent = part;
        notice.appendChild(big);
      }
    });
  }

  // ---- the page's menu ----

  function openMenu() {
    if (s.run === null || s.menuOpen) return;
    s.menuOpen = true;
    s.menuIndex = 0;
    s.armed = '';
    help.hidden = true;
    send('zebPause');
    render();
  }

  function closeMenu() {
    if (!s.menuOpen) return;
    s.menuOpen = false;
    send('zebGoOn');
    render();
  }

  function choose(item) {
    switch (item.dataset.item) {
      case 'resume':
        closeMenu();
        break;
      // The game's own menu keys, for a player with a pad alone.
      case 'control':
        closeMenu();
        key('C');
        break;
      case 'scores':
        closeMenu();
        key('V');
        break;
      case 'help':
        help.textContent = HELP;
        help.hidden = !help.hidden;
        break;
      case 'sound':
        s.muted = !s.muted;
        page.setMuted(s.muted);
        break;
      case 'fullscreen':
        page.toggleFullscreen();
        break;
      case 'leave':
        s.menuOpen = false;
        send('zebLeave');
        break;
    }
    render();
  }

  menuItems.forEach(function(item) {
    item.addEventListener('click', function() {
      item.blur();
      if (s.menuOpen) choose(item);
    });
  });

  // ---- the pad ----

  function typeLetter() {
    send('zebType', LETTERS[s.letter]);
  }

  // A button that goes on to another screen types when it is let go, so
  // that it is not still held there: A in the menu plays, and in a room it
  // jumps.
  function padTypes(pressed, released, mask) {
    if (s.menuOpen) {
      var count = visibleItems().length;
      if (pressed & UP) s.menuIndex = (s.menuIndex + count - 1) % count;
      if (pressed & DOWN) s.menuIndex = (s.menuIndex + 1) % count;
      if (pressed & A) s.armed = 'menu';
      if ((released & A) && s.armed === 'menu') {
        s.armed = '';
        choose(visibleItems()[s.menuIndex]);
      } else if (pressed & (B | START | BACK)) {
        closeMenu();
      }
      return;
    }
    if (s.paused) {
      if (pressed) send('zebGoOn');
      return;
    }
    var m = mode();
    if (m === 'name') {
      if (pressed & START) {
        key('Enter');
        return;
      }
      if (pressed & BACK) {
        openMenu();
        return;
      }
      if (pressed & UP) s.letter = (s.letter + 1) % LETTERS.length;
      if (pressed & DOWN) s.letter = (s.letter + LETTERS.length - 1) % LETTERS.length;
      if (pressed & RIGHT) typeLetter();
      if (pressed & (B | LEFT)) key('Backspace');
      if (pressed & A) s.armed = 'name';
      if ((released & A) && s.armed === 'name') {
        s.armed = '';
        typeLetter();
      }
      return;
    }
    if (pressed & (START | BACK)) {
      openMenu();
      return;
    }
    if (m === 'level') {
      if (pressed & UP) s.level = s.level % 5 + 1;
      if (pressed & DOWN) s.level = (s.level + 3) % 5 + 1;
      if (pressed & A) s.armed = 'level';
      if ((released & A) && s.armed === 'level') {
        s.armed = '';
        key(String(s.level));
      }
    } else if (m === 'start') {
      if (pressed) s.armed = 'start';
      if (mask === 0 && s.armed === 'start') {
        s.armed = '';
        key('Enter');
      }
    }
  }

  // On the end page the game no longer reads the pad: the page looks at it
  // itself, ten times a second, for "play again".
  function pollEndPage() {
    var before = true;
    endPoll = setInterval(function() {
      var any = false;
      var all = navigator.getGamepads ? navigator.getGamepads() : [];
      for (var i = 0; i < all.length; i++) {
        var p = all[i];
        if (!p || !p.connected) continue;
        for (var b = 0; b < p.buttons.length; b++) any = any || p.buttons[b].pressed;
      }
      if (any && !before) page.again();
      before = any;
    }, 100);
  }

  function stopEndPoll() {
    if (endPoll) clearInterval(endPoll);
    endPoll = 0;
  }

  // ---- the touch controls ----

  function stickAt(e) {
    var r = stick.getBoundingClientRect();
    var half = r.width / 2;
    var x = Math.max(-1, Math.min(1, (e.clientX - r.left - half) / half));
    var y = Math.max(-1, Math.min(1, (e.clientY - r.top - r.height / 2) / (r.height / 2)));
    knob.style.transform = 'translate(' + x * half + 'px,' + y * r.height / 2 + 'px)';
    send('zebStick', x, y, true);
  }

  function pressKey(element) {
    var name = element.dataset.zebKey;
    key(name);
    if (s.screen !== 'nameEntry') return;
    if (name === 'Backspace' && nameField.value !== '') {
      nameField.value = nameField.value.slice(0, -1);
      s.typedName = nameField.value;
    }
    if (name === 'Enter') nameField.blur();
  }

  function padDown(e) {
    var target = e.target.closest(CONTROL);
    if (target === null || s.run === null) return;
    e.preventDefault();
    if (target === menuKey) {
      openMenu();
      return;
    }
    try {
      target.setPointerCapture(e.pointerId);
    } catch (error) {
      // A pointer the browser has let go already.
    }
    var hold = {element: target, timer: 0};
    held[e.pointerId] = hold;
    target.classList.add('down');
    if (target === stick) {
      stickAt(e);
    } else if (target.hasAttribute('data-zeb-button')) {
      buttonFingers++;
      send('zebButton', true);
    } else {
      pressKey(target);
      // The one-step keys and Backspace repeat while held, as a keyboard's do.
      if (target.hasAttribute('data-repeat')) {
        hold.timer = setTimeout(function again() {
          pressKey(target);
          hold.timer = setTimeout(again, 60);
        }, 450);
      }
    }
  }

  function padMove(e) {
    var hold = held[e.pointerId];
    if (hold !== undefined && hold.element === stick) stickAt(e);
  }

  function letGo(pointer) {
    var hold = held[pointer];
    if (hold === undefined) return;
    delete held[pointer];
    clearTimeout(hold.timer);
    var still = Object.keys(held).some(function(p) { return held[p].element === hold.element; });
    if (!still) hold.element.classList.remove('down');
    if (hold.element === stick) {
      knob.style.transform = '';
      send('zebStick', 0, 0, false);
    } else if (hold.element.hasAttribute('data-zeb-button')) {
      buttonFingers--;
      if (buttonFingers === 0) send('zebButton', false);
    }
  }

  function letGoAll() {
    Object.keys(held).forEach(letGo);
    buttonFingers = 0;
  }

  pads.forEach(function(pad) {
    pad.addEventListener('pointerdown', padDown);
    pad.addEventListener('pointermove', padMove);
    // No mouse events, no focus moved and no zoom for a touch on a control:
    // the name field keeps the phone's keyboard up while Backspace is tapped.
    pad.addEventListener('touchstart', function(e) {
      if (e.target.closest(CONTROL) !== null) e.preventDefault();
    }, {passive: false});
  });
  ['pointerup', 'pointercancel'].forEach(function(type) {
    document.addEventListener(type, function(e) { letGo(e.pointerId); });
  });

  // A click or a tap on the picture ends a pause or closes the menu,
  // passes the title as a key does, and in the name entry brings up the
  // phone's keyboard as a tap on the field does.
  view.addEventListener('pointerdown', function(e) {
    if (s.run === null) return;
    // The page's own panels and notices (app.js) take their clicks.
    if (e.target.closest('.panel, #notice, #replay-end, #failure, #end') !== null) return;
    if (s.menuOpen) {
      if (!menu.contains(e.target)) closeMenu();
      return;
    }
    if (s.paused) {
      e.preventDefault();
      send('zebGoOn');
    } else if (s.devices && mode() === 'start') {
      key('Enter');
    } else if (s.touchOn && mode() === 'name') {
      e.preventDefault();
      nameField.focus({preventScroll: true});
    }
  });

  // The device in hand, for the notices; the first touch shows the touch
  // controls on a screen that did not say it has touch.
  window.addEventListener('pointerdown', function(e) {
    if (e.pointerType !== 'touch') return;
    s.device = 'touch';
    touchScreen = true;
    render();
  }, true);
  window.addEventListener('keydown', function(e) {
    if (e.target === nameField || s.device === 'keys') return;
    s.device = 'keys';
    render();
  }, true);

  // ---- the name field ----

  // The game is typed what changed in the field: Backspaces for what went,
  // then what came, so a phone's keyboard that corrects a word as it goes
  // still leaves the game the field's text.
  function syncName() {
    var value = nameField.value.replace(/[\u0000-\u001f,]/g, '');
    if (value !== nameField.value) nameField.value = value;
    var old = s.typedName;
    var same = 0;
    while (same < old.length && same < value.length && old[same] === value[same]) same++;
    for (var i = same; i < old.length; i++) key('Backspace');
    if (value.length > same) send('zebType', value.slice(same));
    s.typedName = value;
  }

  nameField.addEventListener('keydown', function(e) {
    // The field's keys reach the game through what they type, not as keys.
    e.stopPropagation();
    if (e.key === 'Backspace' && nameField.value === '') key('Backspace');
  });
  nameField.addEventListener('input', syncName);
  nameForm.addEventListener('submit', function(e) {
    e.preventDefault();
    syncName();
    key('Enter');
    nameField.blur();
  });

  return {
    // A run takes the page: its module, and whether it plays the player's
    // devices.
    runStarted: function(module, headless, scripted) {
      stopEndPoll();
      letGoAll();
      s.run = module;
      s.devices = !headless && !scripted;
      s.screen = '';
      s.paused = false;
      s.menuOpen = false;
      s.armed = '';
      s.padFresh = true;
      s.stickPlugged = false;
      s.shown = '';
      render();
    },

    // The run is over; `endPage` when the page shows its end ("play again").
    runEnded: function(endPage) {
      stopEndPoll();
      letGoAll();
      s.run = null;
      s.paused = false;
      s.menuOpen = false;
      nameField.blur();
      render();
      if (endPage && s.padPresent) pollEndPage();
    },

    // The screen the game is on and the control in force.
    view: function(screen, keyboard) {
      var was = s.screen;
      s.screen = screen;
      s.keyboard = keyboard;
      if (screen !== was) {
        var starting = (was === 'instructions' || was === 'title') && screen === 'title';
        if (!starting) s.armed = '';
        if (was === 'nameEntry') nameField.blur();
        if (screen === 'nameEntry') {
          nameField.value = '';
          s.typedName = '';
          s.letter = 0;
        }
      }
      render();
      // Typing goes into the field at once; a phone brings its own keyboard
      // up only when the player taps the field.
      if (screen !== was && screen === 'nameEntry' && s.touchOn && s.device === 'touch') {
        nameField.focus({preventScroll: true});
      }
    },

    // The pad: there or not, its buttons held.
    pad: function(present, mask) {
      var was = s.padFresh ? mask : s.padMask;
      s.padFresh = false;
      s.padPresent = present;
      s.padMask = mask;
      var pressed = mask & ~was;
      var released = was & ~mask;
      if (pressed) s.device = 'pad';
      if (s.run !== null && s.devices) padTypes(pressed, released, mask);
      render();
    },

    paused: function(paused) {
      s.paused = paused;
      if (!paused) s.menuOpen = false;
      render();
    },
  };
}
