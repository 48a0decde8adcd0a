// SPDX-License-Identifier: GPL-3.0-or-later
// The screen under fingers: a finger dragged over the picture turns it as
// the mouse's left button does; a tap is a click, and a tap on a menu entry
// moves the marker there (with the arrow keys, as the user would); two
// fingers swiped up or down over a number step it as the wheel's notches
// do; a bar of the keys the program needs (arrows, Enter, Esc, BS, E, Y, N,
// F2, F12) and the page's Record is shown under the screen on a touch
// device; and while a text or number is edited the hidden text field the input method writes into has
// the focus, so that the device shows its keyboard. Everything reaches the
// program as the events of the mouse, the wheel and the keys.
(function () {
  'use strict';

  // A finger that moves less than this (CSS pixels) taps; two fingers
  // swiped this far step a number once.
  var TAP_SLOP = 8;
  var NOTCH = 24;
  // A tap counts on a menu entry from its marker's cell to this many cells
  // right of it (the menus' columns are at most that wide).
  var ENTRY_CELLS = 20;
  // The colour of the console's text.
  var TEXT_COLOUR = 7;
  var KEYS = [
    ['ArrowUp', '↑'], ['ArrowDown', '↓'], ['ArrowLeft', '←'], ['ArrowRight', '→'],
    ['Enter', 'Enter'], ['Escape', 'Esc'], ['Backspace', 'BS'],
    ['E', 'E'], ['Y', 'Y'], ['N', 'N'],
    ['F2', 'F2', 'save the definition'], ['F12', 'F12', 'save the screen'],
    ['Record', 'Rec', 'record the screen as a video'],
  ];

  var page = null;
  var bar = null;
  var touching = false;
  // The gesture under way: the fingers' start, whether the left button was
  // pressed for a drag, whether two fingers took part.
  var gesture = null;

  function usesTouch() {
    return navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  }

  function showBar() {
    if (touching) return;
    touching = true;
    document.body.classList.add('touch');
    page.layout();
  }

  // A key of the bar as if pressed on a keyboard: the program's keys as
  // its key map gives them, a letter as typed text.
  function pressKey(name) {
    var prevented = false;
    page.onKeyDown({
      key: name, code: name, ctrlKey: false, altKey: false, shiftKey: false, isComposing: false, keyCode: 0,
      preventDefault: function () { prevented = true; },
    });
    if (!prevented && name.length === 1) page.push({ kind: page.TEXT, text: name });
  }

  function makeBar() {
    bar = document.createElement('div');
    bar.className = 'zerlin-keys';
    bar.setAttribute('role', 'toolbar');
    bar.setAttribute('aria-label', 'keys of the program');
    KEYS.forEach(function (entry) {
      var button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = entry[0];
      button.textContent = entry[1];
      if (entry[2]) button.title = entry[2];
      // The bar takes no focus, so that the device's keyboard stays open.
      button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
      button.addEventListener('mousedown', function (event) { event.preventDefault(); });
      button.addEventListener('click', function (event) {
        event.preventDefault();
        page.resumeAudio();
        if (entry[0] === 'Record') ZerlinRecord.toggle();
        else pressKey(entry[0]);
      });
      bar.appendChild(button);
    });
    ZerlinRecord.showState();
    page.screen.parentNode.insertBefore(bar, page.screen.nextSibling);
  }

  function pointOf(touch) {
    return { clientX: touch.clientX, clientY: touch.clientY };
  }

  function middleOf(touches) {
    var x = 0;
    var y = 0;
    for (var i = 0; i < touches.length; ++i) {
      x += touches[i].clientX;
      y += touches[i].clientY;
    }
    return { clientX: x / touches.length, clientY: y / touches.length };
  }

  function button(pressed, at) {
    var left = page.BUTTONS[0];
    if (pressed) page.buttonsHeld |= 1 << left;
    else page.buttonsHeld &= ~(1 << left);
    page.push({ kind: page.POINTER_BUTTON, code: left, x: at[0], y: at[1], flag: pressed ? 1 : 0 });
  }

  function endDrag(at) {
    if (gesture.pressed) button(false, page.clamped(at));
    gesture.pressed = false;
  }

  // The cell of the marker that arrow keys move: a sub-menu's # when one is
  // open, else the main menu's *. A marker is its glyph in one colour other
  // than the text's, where a * of the text (a formula's) may look the same.
  function markerCell() {
    var found = { '*': null, '#': null };
    var numbers = page.colourNumbers;
    var columns = page.WIDTH / page.CELL_WIDTH;
    var rows = page.HEIGHT / page.CELL_HEIGHT;
    for (var row = 0; row < rows; ++row) {
      for (var column = 0; column < columns; ++column) {
        for (var marker in found) {
          var glyph = page.MARKER_GLYPHS[marker];
          var colour = -1;
          var same = true;
          for (var y = 0; y < page.CELL_HEIGHT && same; ++y) {
            var start = (row * page.CELL_HEIGHT + y) * page.WIDTH + column * page.CELL_WIDTH;
            for (var x = 0; x < page.CELL_WIDTH && same; ++x) {
              var ink = glyph[y] & (0x80 >> x);
              var number = numbers[start + x];
              if (!ink) same = number === 0;
              else if (colour < 0) same = number !== 0 && (colour = number) >= 0;
              else same = number === colour;
            }
          }
          if (!same || colour < 0) continue;
          var cell = { column: column, row: row, text: colour === TEXT_COLOUR };
          var before = found[marker];
          if (!before || (before.text && !cell.text)) found[marker] = cell;
        }
      }
    }
    return found['#'] || found['*'];
  }

  // A tap on a menu entry (on its row, from the marker's column on) moves
  // the marker there: the menus are single columns, so the arrow keys up
  // or down as many times as the rows differ. The program's own answer to
  // the tap (a click) comes first.
  function tapMenu(at) {
    var marker = markerCell();
    if (!marker) return;
    var column = Math.floor(at[0] / page.CELL_WIDTH);
    var row = Math.floor(at[1] / page.CELL_HEIGHT);
    if (column < marker.column || column >= marker.column + ENTRY_CELLS || row === marker.row) return;
    // Only a row with an entry: some text right of the marker's column.
    var inked = false;
    for (var y = row * page.CELL_HEIGHT; y < (row + 1) * page.CELL_HEIGHT && !inked; ++y) {
      var start = y * page.WIDTH + (marker.column + 1) * page.CELL_WIDTH;
      var end = y * page.WIDTH + Math.min(page.WIDTH, (marker.column + ENTRY_CELLS) * page.CELL_WIDTH);
      for (var i = start; i < end; ++i) {
        if (page.colourNumbers[i] !== 0) {
          inked = true;
          break;
        }
      }
    }
    if (!inked) return;
    var name = row < marker.row ? 'ArrowUp' : 'ArrowDown';
    for (var n = Math.abs(row - marker.row); n > 0; --n) pressKey(name);
  }

  function onTouchStart(event) {
    event.preventDefault();
    showBar();
    page.resumeAudio();
    var touches = event.touches;
    if (touches.length === 1) {
      var at = page.screenPixel(pointOf(touches[0]));
      gesture = { start: pointOf(touches[0]), at: at, onPicture: page.onPicture(at), pressed: false, moved: false,
                  two: false, middle: null, rest: 0 };
      // The tap's keyboard comes with the tap (the device shows it only then).
      if (editing) page.input.focus({ preventScroll: true });
    } else if (gesture && touches.length === 2) {
      // A second finger ends a drag and swipes.
      endDrag(page.screenPixel(pointOf(touches[0])));
      gesture.two = true;
      gesture.middle = middleOf(touches);
      gesture.at = page.screenPixel(gesture.middle);
      gesture.onPicture = page.onPicture(gesture.at);
      gesture.rest = 0;
    }
  }

  function onTouchMove(event) {
    event.preventDefault();
    if (!gesture) return;
    var touches = event.touches;
    if (gesture.two) {
      if (touches.length !== 2 || !gesture.onPicture) return;
      var middle = middleOf(touches);
      // Fingers moved up turn the number up, as the wheel turned away.
      gesture.rest += (gesture.middle.clientY - middle.clientY) / NOTCH;
      gesture.middle = middle;
      var steps = gesture.rest > 0 ? Math.floor(gesture.rest) : Math.ceil(gesture.rest);
      if (steps === 0) return;
      gesture.rest -= steps;
      page.push({ kind: page.WHEEL, code: steps, x: gesture.at[0], y: gesture.at[1], flag: 0 });
      return;
    }
    var point = pointOf(touches[0]);
    if (!gesture.moved && Math.hypot(point.clientX - gesture.start.clientX, point.clientY - gesture.start.clientY) < TAP_SLOP) {
      return;
    }
    gesture.moved = true;
    if (!gesture.onPicture) return;
    if (!gesture.pressed) {
      gesture.pressed = true;
      button(true, gesture.at);
    }
    var at = page.clamped(page.screenPixel(point));
    page.push({ kind: page.POINTER_MOTION, x: at[0], y: at[1] });
  }

  function onTouchEnd(event) {
    event.preventDefault();
    if (!gesture) return;
    if (event.touches.length > 0) return;
    var last = event.changedTouches[0];
    var ended = gesture;
    gesture = null;
    if (ended.two) return;
    if (ended.moved) {
      gesture = ended;
      endDrag(page.screenPixel(pointOf(last)));
      gesture = null;
      return;
    }
    if (!ended.onPicture) return;
    // A tap: a click where it came, then the marker.
    button(true, ended.at);
    button(false, ended.at);
    tapMenu(ended.at);
  }

  function onTouchCancel() {
    if (gesture && gesture.pressed) endDrag(gesture.at);
    gesture = null;
  }

  // An edit goes on while the console cursor shows (a number's line) or
  // the cell at the cursor is drawn in one colour other than the text's
  // (the line editor's cursor, in the markers' colour).
  var editing = false;
  function isEditing() {
    var cursor = page.cursor;
    if (cursor.visible) return true;
    var colour = -1;
    for (var y = 0; y < page.CELL_HEIGHT; ++y) {
      var start = (cursor.row * page.CELL_HEIGHT + y) * page.WIDTH + cursor.column * page.CELL_WIDTH;
      for (var x = 0; x < page.CELL_WIDTH; ++x) {
        var number = page.colourNumbers[start + x];
        if (number === 0) continue;
        if (number === TEXT_COLOUR || (colour >= 0 && number !== colour)) return false;
        colour = number;
      }
    }
    return colour >= 0;
  }

  // While an edit goes on, the text field has the focus (the device's
  // keyboard shows); after it, a touch device's keyboard goes away.
  function onOverlay() {
    if (!touching || page.cursor.row < 0) return;
    var now = isEditing();
    if (now === editing) return;
    editing = now;
    if (editing) page.input.focus({ preventScroll: true });
    else if (document.activeElement === page.input) page.input.blur();
  }

  window.addEventListener('zerlinpageopen', function (event) {
    page = event.detail;
    makeBar();
    var screen = page.screen;
    screen.style.touchAction = 'none';
    page.input.setAttribute('inputmode', 'text');
    page.input.setAttribute('enterkeyhint', 'done');
    screen.addEventListener('touchstart', onTouchStart, { passive: false });
    screen.addEventListener('touchmove', onTouchMove, { passive: false });
    screen.addEventListener('touchend', onTouchEnd, { passive: false });
    screen.addEventListener('touchcancel', onTouchCancel);
    // A device's keyboard may send BS and Enter as edits of the field, not
    // as keys.
    page.input.addEventListener('beforeinput', function (event) {
      if (event.isComposing || page.composing) return;
      var key = { deleteContentBackward: 'Backspace', insertLineBreak: 'Enter', insertParagraph: 'Enter' }[event.inputType];
      if (!key) return;
      event.preventDefault();
      pressKey(key);
    });
    page.onOverlay = onOverlay;
    if (usesTouch()) showBar();
  });
})();
