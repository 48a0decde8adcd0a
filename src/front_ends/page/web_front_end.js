// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the web front end (web_front_end.cpp): the screen on a
// canvas, the cursor and the pointer over it, keys, typed text and the mouse
// as events, tones through Web Audio, the printer as a device of the page
// whose stream is offered as a download with a picture of the paper, and the
// files the program saves in its folder (F2's definition, F12's screen)
// handed to the browser as downloads.
//
// The page (index.html) gives the elements by id: zerlin-screen (where the
// screen goes), zerlin-note (a line for short notes) and zerlin-printout
// (where a hard copy is offered). Tests and benchmarks read
// Module.zerlinPage.

var ZerlinPageLibrary = {
  $ZerlinPage__deps: ['$FS'],
  $ZerlinPage: {
    // The screen's and a cell's size (WIDTH, HEIGHT, CELL_WIDTH,
    // CELL_HEIGHT), the 16 colours (PALETTE), the console cursor (its top
    // row in the cell, height, colour and blink: CURSOR_TOP, CURSOR_HEIGHT,
    // CURSOR_COLOUR, BLINK_MS), the pointer's shape (POINTER_SHAPE: rows of
    // B for the black outline, W for the white inside, a space where the
    // picture shows through), the program's numbers of the mouse's buttons
    // (BUTTONS, by the browser's number), the printer stream's download name
    // (PRINTOUT_NAME), the kinds of events (KEY, TEXT, ...) and of the
    // answers to a key (ANSWER_...) come from the program when the page
    // opens.
    NOTE_MS: 5000,
    // A wheel's notch, as the browsers count: 120 in wheelDeltaY; else three
    // lines, a page, or 100 pixels of deltaY.
    WHEEL_DELTA: 120,
    WHEEL_LINES: 3,
    WHEEL_PIXELS: 100,
    // A part of a notch (a touchpad's) left over longer than this is dropped.
    WHEEL_PAUSE_MS: 400,

    events: [],
    waiter: null,
    soonQueue: [],
    channel: null,
    opened: false,
    // What tests and benchmarks read: when the program first and last
    // waited (ms since the page started loading; the first screen is shown
    // then), how often it waited and yielded, and the tones asked for.
    firstWaitMs: -1,
    lastWaitMs: -1,
    waitCount: 0,
    // The canvas as it was when the program first waited and, with
    // recordCanvas set, when it next waited after taking input: the screen
    // a key led to, before the menu's idle rounds go on (tests compare it
    // with headless runs, which end there).
    recordCanvas: false,
    canvasAfterInput: null,
    inputTaken: false,
    yieldCount: 0,
    // How often an event woke the sleeping program (in the event's own
    // task), and when it last did; when the printout was last offered.
    wakeCount: 0,
    wokenMs: -1,
    printoutMs: -1,
    tones: [],

    screen: null,
    canvas: null,
    context: null,
    image: null,
    colourNumbers: null,
    cursorBox: null,
    pointerCanvas: null,
    input: null,
    composing: false,
    composedLength: 0,
    scale: 1,
    // Called when the screen, the cursor or the pointer has been shown.
    onOverlay: null,
    // The buttons pressed over the picture and not yet let go (bit 1 << the
    // button's number), and the wheel's turn not yet a whole notch.
    buttonsHeld: 0,
    wheelRest: 0,
    wheelTime: 0,

    cursor: { visible: false, column: 0, row: 0, blinkOn: true, timer: null },
    pointer: { visible: false, x: 0, y: 0 },

    audio: null,
    toneEndTime: 0,

    printerBytes: null,
    printerLength: 0,
    // How much of the stream has its pictures (and where the last part
    // pictured began), how many copies were pictured, and the pictures
    // shown (the oldest first; at most PRINTOUT_PICTURES).
    printerContext: 0,
    printerPictured: 0,
    printoutCopies: 0,
    printoutPictures: [],
    PRINTOUT_PICTURES: 3,
    printerChanged: false,
    printerUrl: null,
    noteTimer: null,

    // The glyphs not built into the program (web/CMakeLists.txt), fetched
    // once the first screen is shown (so that they do not share the network
    // with the program's code), or at once when text needs one before. When
    // the program first waited for them and when they came to it (-1: not
    // yet).
    LATE_GLYPHS: 'glyphs.bin',
    lateGlyphs: null,
    glyphWaitMs: -1,
    glyphsMs: -1,

    // The late glyphs' bytes (an ArrayBuffer) as a promise; a fetch that
    // failed is tried anew at the next call.
    fetchLateGlyphs: function() {
      var page = ZerlinPage;
      if (!page.lateGlyphs) {
        var name = page.LATE_GLYPHS;
        page.lateGlyphs = fetch(name, { credentials: 'same-origin' }).then(function(response) {
          if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
          return response.arrayBuffer();
        });
        page.lateGlyphs.catch(function() { page.lateGlyphs = null; });
      }
      return page.lateGlyphs;
    },

    // Runs `f` as a task of its own, soon: after the present task, without
    // the delay a timer would add.
    soon: function(f) {
      var page = ZerlinPage;
      if (!page.channel) {
        page.channel = new MessageChannel();
        page.channel.port1.onmessage = function() {
          var next = page.soonQueue.shift();
          if (next) next();
        };
      }
      page.soonQueue.push(f);
      page.channel.port2.postMessage(0);
    },

    push: function(event) {
      var page = ZerlinPage;
      // Only the latest place of the pointer matters.
      var last = page.events[page.events.length - 1];
      if (event.kind === page.POINTER_MOTION && last && last.kind === page.POINTER_MOTION) {
        page.events[page.events.length - 1] = event;
      } else {
        page.events.push(event);
      }
      page.wake();
    },

    // A sleeping program is woken at once, in the task of the event that
    // came: a task of its own may wait until the browser has drawn a frame.
    // The program runs until it waits again or yields to the page (once a
    // frame while it is busy).
    wake: function() {
      var page = ZerlinPage;
      if (!page.waiter) return;
      var waiter = page.waiter;
      page.waiter = null;
      ++page.wakeCount;
      // What the program printed before it slept is pictured first, so that
      // each copy is looked at by itself.
      if (page.printerChanged) page.offerPrintout();
      page.wokenMs = performance.now();
      waiter();
    },

    element: function(id, tag, parent) {
      var found = document.getElementById(id);
      if (found) return found;
      var made = document.createElement(tag);
      made.id = id;
      (parent || document.body).appendChild(made);
      return made;
    },

    build: function() {
      var page = ZerlinPage;
      var screen = page.element('zerlin-screen', 'div');
      screen.classList.add('zerlin-screen');
      screen.textContent = '';
      screen.style.position = 'relative';
      screen.style.overflow = 'hidden';
      screen.style.background = '#000';

      var canvas = document.createElement('canvas');
      canvas.width = page.WIDTH;
      canvas.height = page.HEIGHT;
      canvas.className = 'zerlin-canvas';
      canvas.style.imageRendering = 'pixelated';
      canvas.style.display = 'block';
      canvas.style.width = '100%';
      canvas.style.height = '100%';
      screen.appendChild(canvas);

      var cursorBox = document.createElement('div');
      cursorBox.className = 'zerlin-cursor';
      cursorBox.style.position = 'absolute';
      cursorBox.style.visibility = 'hidden';
      cursorBox.style.pointerEvents = 'none';
      screen.appendChild(cursorBox);

      var pointerCanvas = document.createElement('canvas');
      pointerCanvas.className = 'zerlin-pointer';
      pointerCanvas.width = Math.max.apply(null, page.POINTER_SHAPE.map(function(row) { return row.length; }));
      pointerCanvas.height = page.POINTER_SHAPE.length;
      pointerCanvas.style.position = 'absolute';
      pointerCanvas.style.imageRendering = 'pixelated';
      pointerCanvas.style.pointerEvents = 'none';
      pointerCanvas.style.visibility = 'hidden';
      var shapeContext = pointerCanvas.getContext('2d');
      page.POINTER_SHAPE.forEach(function(row, y) {
        for (var x = 0; x < row.length; ++x) {
          if (row[x] === ' ') continue;
          shapeContext.fillStyle = row[x] === 'B' ? '#000000' : '#ffffff';
          shapeContext.fillRect(x, y, 1, 1);
        }
      });
      screen.appendChild(pointerCanvas);

      // Typed text comes through a text field over the console cursor, so
      // that an input method shows what is being composed there.
      var input = document.createElement('textarea');
      input.className = 'zerlin-input';
      input.setAttribute('autocomplete', 'off');
      input.setAttribute('autocorrect', 'off');
      input.setAttribute('autocapitalize', 'off');
      input.setAttribute('spellcheck', 'false');
      input.setAttribute('aria-label', 'keyboard of the program');
      input.style.position = 'absolute';
      input.style.resize = 'none';
      input.style.border = '0';
      input.style.padding = '0';
      input.style.margin = '0';
      input.style.outline = 'none';
      input.style.overflow = 'hidden';
      input.style.whiteSpace = 'nowrap';
      input.style.opacity = '0';
      input.style.background = '#0000aa';
      input.style.color = '#ffffff';
      input.style.caretColor = 'transparent';
      screen.appendChild(input);

      // The console's rows as text for screen readers, out of sight (the
      // screen itself is a picture to them), and the page's title.
      var textRows = page.element('zerlin-screen-text', 'div');
      textRows.setAttribute('lang', 'ja');
      textRows.setAttribute('aria-label', "the text on the program's screen");
      textRows.textContent = '';
      textRows.style.cssText = 'position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);' +
                               'white-space:pre';
      if (textRows.parentNode !== screen.parentNode || textRows.previousSibling !== screen) {
        screen.parentNode.insertBefore(textRows, screen.nextSibling);
      }
      page.textRows = [];
      for (var row = 0; row < page.HEIGHT / page.CELL_HEIGHT; ++row) {
        page.textRows.push(textRows.appendChild(document.createElement('div')));
      }

      page.screen = screen;
      page.canvas = canvas;
      page.context = canvas.getContext('2d', { alpha: false });
      page.image = page.context.createImageData(page.WIDTH, page.HEIGHT);
      page.colourNumbers = new Uint8Array(page.WIDTH * page.HEIGHT);
      page.cursorBox = cursorBox;
      page.pointerCanvas = pointerCanvas;
      page.input = input;
    },

    // The screen fits the browser's window (less the bar of keys under
    // it): at the largest whole number of device pixels per screen pixel
    // that fits, its pixels sharp; but on a dense screen where that number
    // is 1 and leaves more than a fifth of the room unused (a phone's 1.6
    // device pixels a pixel), and where not even one fits, at the room's
    // size, smooth below one device pixel a pixel so that thin lines do
    // not vanish. In full screen always at a whole number.
    layout: function() {
      var page = ZerlinPage;
      if (!page.screen) return;
      var ratio = window.devicePixelRatio || 1;
      var top = page.screen.getBoundingClientRect().top + window.scrollY;
      var below = page.screen.nextElementSibling && page.screen.nextElementSibling.classList.contains('zerlin-keys') ?
          page.screen.nextElementSibling.getBoundingClientRect().height : 0;
      var widthAvailable = document.documentElement.clientWidth - 16;
      var heightAvailable = window.innerHeight - Math.min(top, 120) - below - 16;
      var fit = Math.max(1 / 8, Math.min(widthAvailable / page.WIDTH, heightAvailable / page.HEIGHT));
      var devicePixels = Math.floor(fit * ratio);
      if (document.fullscreenElement === page.screen) {
        devicePixels = Math.max(1, Math.floor(Math.min(window.screen.width * ratio / page.WIDTH,
                                                       window.screen.height * ratio / page.HEIGHT)));
        page.scale = devicePixels / ratio;
      } else {
        var whole = devicePixels >= 2 || (devicePixels === 1 && (ratio < 2 || devicePixels >= 0.8 * fit * ratio));
        page.scale = whole ? devicePixels / ratio : fit;
      }
      page.canvas.style.imageRendering = page.scale * ratio < 1 ? 'auto' : 'pixelated';
      page.screen.style.width = page.WIDTH * page.scale + 'px';
      page.screen.style.height = page.HEIGHT * page.scale + 'px';
      page.placeOverlay();
    },

    placeOverlay: function() {
      var page = ZerlinPage;
      var s = page.scale;
      var cursor = page.cursor;
      var box = page.cursorBox;
      box.style.left = cursor.column * page.CELL_WIDTH * s + 'px';
      box.style.top = (cursor.row * page.CELL_HEIGHT + page.CURSOR_TOP) * s + 'px';
      box.style.width = page.CELL_WIDTH * s + 'px';
      box.style.height = page.CURSOR_HEIGHT * s + 'px';
      box.style.background = page.colourText(page.CURSOR_COLOUR);
      box.style.visibility = cursor.visible && cursor.blinkOn ? 'visible' : 'hidden';

      var input = page.input;
      input.style.left = cursor.column * page.CELL_WIDTH * s + 'px';
      input.style.top = cursor.row * page.CELL_HEIGHT * s + 'px';
      input.style.height = page.CELL_HEIGHT * s + 'px';
      input.style.lineHeight = page.CELL_HEIGHT * s + 'px';
      input.style.fontSize = page.CELL_HEIGHT * s * 0.8 + 'px';
      // What is being composed is shown over the row, two cells a character.
      var composedCells = Math.min(2 * page.composedLength + 1, page.WIDTH / page.CELL_WIDTH - cursor.column);
      input.style.width = (page.composing ? Math.max(1, composedCells) : 1) * page.CELL_WIDTH * s + 'px';
      input.style.opacity = page.composing ? '1' : '0';

      var pointer = page.pointer;
      var shape = page.pointerCanvas;
      shape.style.left = pointer.x * s + 'px';
      shape.style.top = pointer.y * s + 'px';
      shape.style.width = shape.width * s + 'px';
      shape.style.height = shape.height * s + 'px';
      shape.style.visibility = pointer.visible ? 'visible' : 'hidden';
      page.screen.style.cursor = pointer.visible ? 'none' : 'default';
    },

    colourText: function(index) {
      var rgb = ZerlinPage.PALETTE[index];
      return '#' + ('00000' + rgb.toString(16)).slice(-6);
    },

    restartBlink: function() {
      var page = ZerlinPage;
      var cursor = page.cursor;
      if (cursor.timer) clearInterval(cursor.timer);
      cursor.timer = null;
      cursor.blinkOn = true;
      if (cursor.visible) {
        cursor.timer = setInterval(function() {
          cursor.blinkOn = !cursor.blinkOn;
          page.cursorBox.style.visibility = cursor.blinkOn ? 'visible' : 'hidden';
        }, page.BLINK_MS);
      }
    },

    // The screen pixel under the pointer, from the canvas at its scale; off
    // the picture it runs past the screen's edges.
    screenPixel: function(event) {
      var page = ZerlinPage;
      var rect = page.canvas.getBoundingClientRect();
      var x = Math.floor((event.clientX - rect.left) * page.WIDTH / rect.width);
      var y = Math.floor((event.clientY - rect.top) * page.HEIGHT / rect.height);
      return [x, y];
    },

    clamped: function(at) {
      var page = ZerlinPage;
      return [Math.min(Math.max(at[0], 0), page.WIDTH - 1), Math.min(Math.max(at[1], 0), page.HEIGHT - 1)];
    },

    onPicture: function(at) {
      var page = ZerlinPage;
      return at[0] >= 0 && at[0] < page.WIDTH && at[1] >= 0 && at[1] < page.HEIGHT;
    },

    // The program's number of the mouse's button; 0 for one it has not.
    buttonNumber: function(event) {
      return ZerlinPage.BUTTONS[event.button] || 0;
    },

    writeName: function(text, address) {
      stringToUTF8(text || '', address, _zerlin_page_key_name_bytes());
    },

    onKeyDown: function(event) {
      var page = ZerlinPage;
      page.resumeAudio();
      // While an input method composes, the keys are its own.
      if (event.isComposing || event.keyCode === 229 || page.composing) return;
      page.writeName(event.key, _zerlin_page_key_name());
      page.writeName(event.code, _zerlin_page_key_code());
      var answer = _zerlin_page_classify_key(event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0, event.shiftKey ? 1 : 0);
      var kind = answer >> 8;
      var code = answer & 0xff;
      if (kind === page.ANSWER_NONE) return;  // its text, if any, comes as input
      event.preventDefault();
      if (kind === page.ANSWER_BYTE) page.push({ kind: page.KEY, code: code });
      else if (kind === page.ANSWER_EXTENDED_KEY) page.push({ kind: page.EXTENDED_KEY, code: code });
      else if (kind === page.ANSWER_SAVE_SCREEN) page.push({ kind: page.SAVE_SCREEN });
      else if (kind === page.ANSWER_TOGGLE_FULL_SCREEN) page.toggleFullScreen();
      else if (kind === page.ANSWER_SAVE_SCREEN_AS_SVG) page.push({ kind: page.SAVE_SCREEN_AS_SVG });
      else if (kind === page.ANSWER_SAVE_DEFINITION) page.push({ kind: page.SAVE_DEFINITION });
    },

    onInput: function(event) {
      var page = ZerlinPage;
      if (event.isComposing || event.inputType === 'insertCompositionText') return;
      var text = event.data;
      if (!text && event.inputType === 'insertFromPaste') text = page.input.value;
      page.input.value = '';
      if (text) page.push({ kind: page.TEXT, text: text });
    },

    onCompositionStart: function() {
      var page = ZerlinPage;
      page.composing = true;
      page.composedLength = 0;
      page.placeOverlay();
    },

    onCompositionUpdate: function(event) {
      var page = ZerlinPage;
      page.composedLength = (event.data || '').length;
      page.placeOverlay();
    },

    onCompositionEnd: function(event) {
      var page = ZerlinPage;
      page.composing = false;
      page.input.value = '';
      page.placeOverlay();
      if (event.data) page.push({ kind: page.TEXT, text: event.data });
    },

    // Motions over the screen, and anywhere while a button pressed over the
    // picture is held, so that a drag goes on past its edges.
    onPointerMove: function(event) {
      var page = ZerlinPage;
      if (page.buttonsHeld === 0 && !page.screen.contains(event.target)) return;
      var at = page.clamped(page.screenPixel(event));
      // The arrow follows at once, before the program takes the motion.
      if (page.pointer.visible && (page.pointer.x !== at[0] || page.pointer.y !== at[1])) {
        page.pointer.x = at[0];
        page.pointer.y = at[1];
        page.placeOverlay();
      }
      page.push({ kind: page.POINTER_MOTION, x: at[0], y: at[1] });
    },

    // A press counts over the picture only, not over what lies around it.
    onPointerDown: function(event) {
      var page = ZerlinPage;
      page.resumeAudio();
      // The keys go to the program again after a click on its screen.
      page.input.focus({ preventScroll: true });
      event.preventDefault();
      var button = page.buttonNumber(event);
      var at = page.screenPixel(event);
      if (button === 0 || !page.onPicture(at)) return;
      page.buttonsHeld |= 1 << button;
      page.push({ kind: page.POINTER_BUTTON, code: button, x: at[0], y: at[1], flag: 1 });
    },

    // A release counts wherever it comes, so that no drag is left without
    // its end.
    onPointerUp: function(event) {
      var page = ZerlinPage;
      var button = page.buttonNumber(event);
      if (button === 0) return;
      page.buttonsHeld &= ~(1 << button);
      var at = page.clamped(page.screenPixel(event));
      page.push({ kind: page.POINTER_BUTTON, code: button, x: at[0], y: at[1], flag: 0 });
    },

    // How far the wheel turned, in notches (more than 0: away from the
    // user), parts of one from a touchpad. With Shift held some browsers
    // turn the wheel's motion sideways.
    wheelNotches: function(event) {
      var page = ZerlinPage;
      var ticksY = event.wheelDeltaY;
      var ticksX = event.wheelDeltaX;
      if (typeof ticksY === 'number' && (ticksY !== 0 || ticksX !== 0)) {
        return (ticksY !== 0 ? ticksY : event.shiftKey ? ticksX : 0) / page.WHEEL_DELTA;
      }
      // deltaMode first: a browser may give lines only to a page that asks.
      var mode = event.deltaMode;
      var delta = event.deltaY !== 0 ? event.deltaY : event.shiftKey ? event.deltaX : 0;
      if (mode === 1) return -delta / page.WHEEL_LINES;
      if (mode === 2) return -delta;
      return -delta / page.WHEEL_PIXELS;
    },

    // The wheel acts where the pointer is, over the picture only; the page
    // does not scroll under it. Ctrl with the wheel (and a touchpad's pinch,
    // which comes as that) is left to the browser's zoom.
    onWheel: function(event) {
      var page = ZerlinPage;
      if (event.ctrlKey) return;
      var at = page.screenPixel(event);
      if (!page.onPicture(at)) return;
      event.preventDefault();
      var notches = page.wheelNotches(event);
      if (!notches) return;
      // The parts of a notch add up while the wheel turns one way.
      if (event.timeStamp - page.wheelTime > page.WHEEL_PAUSE_MS || page.wheelRest * notches < 0) {
        page.wheelRest = 0;
      }
      page.wheelTime = event.timeStamp;
      page.wheelRest += notches;
      var steps = page.wheelRest > 0 ? Math.floor(page.wheelRest + 1e-9) : Math.ceil(page.wheelRest - 1e-9);
      if (steps === 0) return;
      page.wheelRest -= steps;
      page.push({ kind: page.WHEEL, code: steps, x: at[0], y: at[1], flag: event.shiftKey ? 1 : 0 });
    },

    listen: function() {
      var page = ZerlinPage;
      var input = page.input;
      input.addEventListener('keydown', page.onKeyDown);
      input.addEventListener('input', page.onInput);
      input.addEventListener('compositionstart', page.onCompositionStart);
      input.addEventListener('compositionupdate', page.onCompositionUpdate);
      input.addEventListener('compositionend', page.onCompositionEnd);
      // Keys typed anywhere on the page but into its controls are the
      // program's.
      document.addEventListener('keydown', function(event) {
        if (event.target === input || event.defaultPrevented) return;
        var tag = event.target && event.target.tagName;
        if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || tag === 'BUTTON' || tag === 'A') return;
        input.focus({ preventScroll: true });
        page.onKeyDown(event);
      });
      var screen = page.screen;
      window.addEventListener('mousemove', page.onPointerMove);
      screen.addEventListener('mousedown', page.onPointerDown);
      window.addEventListener('mouseup', page.onPointerUp);
      screen.addEventListener('wheel', page.onWheel, { passive: false });
      // The program has no use for the right button: the browser's context
      // menu stays (to save or copy the picture).
      window.addEventListener('resize', page.layout);
      document.addEventListener('fullscreenchange', page.layout);
      // Leaving the page (or reloading it) is Quit: the program is woken at
      // once, while the page is still there, to end its run.
      window.addEventListener('pagehide', function() {
        page.events.push({ kind: page.QUIT });
        page.wake();
      });
    },

    resumeAudio: function() {
      var audio = ZerlinPage.audio;
      if (audio && audio.state === 'suspended') audio.resume();
    },

    openAudio: function() {
      var page = ZerlinPage;
      if (page.audio === null) {
        var AudioContextType = window.AudioContext || window.webkitAudioContext;
        try {
          page.audio = AudioContextType ? new AudioContextType() : false;
        } catch (e) {
          page.audio = false;
        }
      }
      return page.audio || null;
    },

    // The printer: a device at /dev/printer whose stream the page keeps, as
    // a file would keep it.
    makePrinter: function() {
      var page = ZerlinPage;
      page.printerBytes = new Uint8Array(65536);
      var device = FS.makedev(64, 0);
      FS.registerDevice(device, {
        open: function(stream) {
          // O_TRUNC: the run's first hard copy makes the stream anew; later
          // ones follow it.
          if (stream.flags & 512) {
            page.printerLength = 0;
            page.printerPictured = 0;
            page.printerContext = 0;
          }
          page.printerChanged = true;
        },
        close: function() {},
        read: function() { return 0; },
        write: function(stream, buffer, offset, length) {
          var needed = page.printerLength + length;
          if (needed > page.printerBytes.length) {
            var larger = new Uint8Array(Math.max(needed, page.printerBytes.length * 2));
            larger.set(page.printerBytes.subarray(0, page.printerLength));
            page.printerBytes = larger;
          }
          page.printerBytes.set(buffer.subarray(offset, offset + length), page.printerLength);
          page.printerLength = needed;
          page.printerChanged = true;
          return length;
        },
      });
      try {
        FS.mkdev('/dev/printer', device);
      } catch (e) {
        // made already
      }
    },

    // The stream so far as a download, and pictures of the paper the
    // latest copies print. Each copy's picture is made once, from the part
    // of the stream written since the last look (every hard copy begins by
    // resetting the printer); the pictures of copies no longer shown are let
    // go.
    offerPrintout: function() {
      var page = ZerlinPage;
      page.printerChanged = false;
      var place = page.element('zerlin-printout', 'div');
      var title = document.getElementById('zerlin-printout-title');
      if (page.printerLength === 0) {
        place.textContent = '';
        return;
      }
      if (!title) {
        place.textContent = '';
        title = document.createElement('p');
        title.id = 'zerlin-printout-title';
        place.appendChild(title);
      }
      if (page.printerUrl) URL.revokeObjectURL(page.printerUrl);
      page.printerUrl = URL.createObjectURL(new Blob([page.printerBytes.subarray(0, page.printerLength)],
                                                     { type: 'application/octet-stream' }));
      var link = document.createElement('a');
      link.id = 'zerlin-printout-link';
      link.href = page.printerUrl;
      link.download = page.PRINTOUT_NAME;
      link.textContent = page.PRINTOUT_NAME;
      title.textContent = '';
      title.appendChild(document.createTextNode('Hard copy: '));
      title.appendChild(link);
      title.appendChild(document.createTextNode(' (' + page.printerLength + ' bytes of ESC/P for a 24-pin printer)'));

      var problem = document.getElementById('zerlin-printout-problem');
      if (problem) problem.remove();
      if (page.printerLength > page.printerPictured) {
        page.pictureCopies(place, page.printerPictured, page.printerLength);
        page.printerContext = page.printerPictured;
        page.printerPictured = page.printerLength;
      }
      page.printoutMs = performance.now();
    },

    // The pictures of the copies the stream's bytes from `begin` to `end`
    // print, placed first (the latest first); the oldest beyond
    // PRINTOUT_PICTURES are taken away. The part pictured before is read
    // with them, not pictured again: it places them on the paper.
    pictureCopies: function(place, begin, end) {
      var page = ZerlinPage;
      var from = Math.min(page.printerContext, begin);
      var length = end - from;
      var address = _malloc(length);
      HEAPU8.set(page.printerBytes.subarray(from, end), address);
      var pageCount = _zerlin_page_printout_pictures(address, length, begin - from);
      _free(address);
      if (pageCount === 0) {
        var problem = document.createElement('p');
        problem.id = 'zerlin-printout-problem';
        var why = UTF8ToString(_zerlin_page_printout_error());
        problem.textContent = why ? 'No picture of the paper: ' + why : 'No page was printed.';
        place.appendChild(problem);
        return;
      }
      var title = document.getElementById('zerlin-printout-title');
      for (var index = 0; index < pageCount; ++index) {
        var widthPx = _zerlin_page_printout_width(index);
        var heightPx = _zerlin_page_printout_height(index);
        var grey = _zerlin_page_printout_grey(index);
        var copy = ++page.printoutCopies;
        var preview = document.createElement('canvas');
        preview.className = 'zerlin-printout-picture';
        preview.dataset.copy = String(copy);
        preview.width = widthPx;
        preview.height = heightPx;
        preview.title = 'copy ' + copy + ' as the printer would print it';
        var previewContext = preview.getContext('2d');
        var image = previewContext.createImageData(widthPx, heightPx);
        var source = HEAPU8.subarray(grey, grey + widthPx * heightPx);
        var target = image.data;
        for (var i = 0, j = 0; i < source.length; ++i, j += 4) {
          target[j] = target[j + 1] = target[j + 2] = source[i];
          target[j + 3] = 255;
        }
        previewContext.putImageData(image, 0, 0);
        title.after(preview);
        page.printoutPictures.push(preview);
      }
      _zerlin_page_printout_release();
      while (page.printoutPictures.length > page.PRINTOUT_PICTURES) page.dropPicture(page.printoutPictures.shift());
    },

    // A canvas of no size keeps no pixels.
    dropPicture: function(canvas) {
      canvas.width = 0;
      canvas.height = 0;
      canvas.remove();
    },

    // Files of the program's folder and when they last changed, so that a
    // file saved by the program can be told from those it found there.
    savedFiles: null,
    folderFiles: function() {
      var files = {};
      var folder = FS.cwd();
      FS.readdir(folder).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var info = FS.stat(path);
        if (FS.isFile(info.mode)) files[name] = info.mtime.getTime() + ':' + info.size;
      });
      return files;
    },

    offerSavedFiles: function() {
      var page = ZerlinPage;
      var now = page.folderFiles();
      var before = page.savedFiles || {};
      var offered = [];
      page.savedFiles = now;
      Object.keys(now).forEach(function(name) {
        if (before[name] === now[name]) return;
        offered.push(name);
        var bytes = FS.readFile(FS.cwd() + '/' + name);
        var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        var link = document.createElement('a');
        link.href = url;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
      });
      return offered;
    },

    note: function(text) {
      var page = ZerlinPage;
      var line = page.element('zerlin-note', 'p');
      line.textContent = text;
      if (page.noteTimer) clearTimeout(page.noteTimer);
      page.noteTimer = setTimeout(function() { line.textContent = ''; }, page.NOTE_MS);
    },

    toggleFullScreen: function() {
      var page = ZerlinPage;
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else if (page.screen.requestFullscreen) {
        page.screen.requestFullscreen().catch(function() {});
      }
    },
  },

  zerlin_page_open__deps: ['$ZerlinPage'],
  zerlin_page_open: function() {
    var page = ZerlinPage;
    if (page.opened) return;
    page.opened = true;
    Object.assign(page, JSON.parse(UTF8ToString(_zerlin_page_facts())));
    page.build();
    page.layout();
    page.listen();
    page.makePrinter();
    page.savedFiles = page.folderFiles();
    page.input.focus({ preventScroll: true });
    // Opening the sound takes tens of milliseconds: done while the user
    // reads the first screen, not at the first beep. The browser lets it
    // sound from the first key or click on.
    (window.requestIdleCallback || setTimeout)(function() { page.openAudio(); });
    Module['zerlinPage'] = page;
    // The page's other scripts (touch.js) add to the screen from here on.
    window.dispatchEvent(new CustomEvent('zerlinpageopen', { detail: page }));
  },

  zerlin_page_show__deps: ['$ZerlinPage'],
  zerlin_page_show: function(rgba, colourNumbers) {
    var page = ZerlinPage;
    page.image.data.set(HEAPU8.subarray(rgba, rgba + page.WIDTH * page.HEIGHT * 4));
    page.context.putImageData(page.image, 0, 0);
    page.colourNumbers.set(HEAPU8.subarray(colourNumbers, colourNumbers + page.WIDTH * page.HEIGHT));
  },

  zerlin_page_overlay__deps: ['$ZerlinPage'],
  zerlin_page_overlay: function(cursorVisible, cursorColumn, cursorRow, pointerVisible, pointerXPx, pointerYPx) {
    var page = ZerlinPage;
    var cursor = page.cursor;
    var visible = cursorVisible !== 0;
    var moved = cursor.column !== cursorColumn || cursor.row !== cursorRow;
    var appeared = visible && !cursor.visible;
    cursor.visible = visible;
    cursor.column = cursorColumn;
    cursor.row = cursorRow;
    // A cursor that appears or moves is shown at once, so it never vanishes
    // while the user types.
    if (appeared || moved || !visible) page.restartBlink();
    page.pointer.visible = pointerVisible !== 0;
    page.pointer.x = pointerXPx;
    page.pointer.y = pointerYPx;
    page.placeOverlay();
    // Whoever watches for an edit to begin or end (the touch screen's
    // keyboard) looks now.
    if (page.onOverlay) page.onOverlay();
  },

  zerlin_page_event_count__deps: ['$ZerlinPage'],
  zerlin_page_event_count: function() {
    return ZerlinPage.events.length;
  },

  // Fills fields (code, x, y, flag) and the text of the next event; returns
  // its kind, or -1 when there is none. A button's event has the button as
  // its code, pressed as its flag; a wheel's the notches, Shift.
  zerlin_page_take_event__deps: ['$ZerlinPage'],
  zerlin_page_take_event: function(fields, text, textBytes) {
    var page = ZerlinPage;
    var event = page.events.shift();
    if (!event) return -1;
    page.inputTaken = true;
    HEAP32[fields >> 2] = event.code || 0;
    HEAP32[(fields >> 2) + 1] = event.x || 0;
    HEAP32[(fields >> 2) + 2] = event.y || 0;
    HEAP32[(fields >> 2) + 3] = event.flag || 0;
    if (event.kind === page.TEXT) {
      // A text longer than the buffer is taken in parts, each cut between
      // two characters (never inside a surrogate pair).
      var whole = event.text;
      var part = whole;
      while (lengthBytesUTF8(part) >= textBytes) {
        var cut = Math.max(1, Math.floor(part.length / 2));
        if (cut > 1 && part.charCodeAt(cut - 1) >= 0xd800 && part.charCodeAt(cut - 1) <= 0xdbff) --cut;
        part = part.slice(0, cut);
      }
      if (part.length < whole.length) page.events.unshift({ kind: page.TEXT, text: whole.slice(part.length) });
      stringToUTF8(part, text, textBytes);
    }
    return event.kind;
  },

  zerlin_page_wait__deps: ['$ZerlinPage'],
  zerlin_page_wait: function(timeoutMs) {
    var page = ZerlinPage;
    return Asyncify.handleSleep(function(wakeUp) {
      var now = performance.now();
      if (page.firstWaitMs < 0) {
        page.firstWaitMs = now;
        page.fetchLateGlyphs();
      }
      page.lastWaitMs = now;
      ++page.waitCount;
      if (page.printerChanged) page.soon(page.offerPrintout);
      if ((page.inputTaken && page.recordCanvas) || page.waitCount === 1) {
        page.canvasAfterInput = page.context.getImageData(0, 0, page.WIDTH, page.HEIGHT);
      }
      page.inputTaken = false;
      var timer = 0;
      var woken = false;
      // The timer and an event may both come; the program wakes once.
      var finish = function() {
        if (woken) return;
        woken = true;
        clearTimeout(timer);
        if (page.waiter === finish) page.waiter = null;
        wakeUp();
      };
      timer = setTimeout(finish, timeoutMs);
      page.waiter = finish;
    });
  },

  zerlin_page_yield__deps: ['$ZerlinPage'],
  zerlin_page_yield: function() {
    var page = ZerlinPage;
    return Asyncify.handleSleep(function(wakeUp) {
      ++page.yieldCount;
      page.soon(wakeUp);
    });
  },

  // The program needs a glyph it has not got: it sleeps until the late
  // glyphs have come (fetched once more if the first fetch failed), then
  // finds their bytes at *bytesOut, *sizeOut. If they cannot be had, the
  // program stops and the page says so.
  zerlin_page_late_glyphs__deps: ['$ZerlinPage', 'malloc'],
  zerlin_page_late_glyphs: function(bytesOut, sizeOut) {
    var page = ZerlinPage;
    return Asyncify.handleSleep(function(wakeUp) {
      if (page.glyphWaitMs < 0) page.glyphWaitMs = performance.now();
      page.fetchLateGlyphs().catch(function() {
        return page.fetchLateGlyphs();
      }).then(function(buffer) {
        var bytes = new Uint8Array(buffer);
        var at = _malloc(bytes.length);
        HEAPU8.set(bytes, at);
        HEAPU32[bytesOut >> 2] = at;
        HEAPU32[sizeOut >> 2] = bytes.length;
        page.glyphsMs = performance.now();
        wakeUp(1);
      }, function(error) {
        abort('the glyphs could not be loaded: ' + error.message);
      });
    });
  },

  // Tones follow one another: each starts when the one before has ended.
  zerlin_page_tone__deps: ['$ZerlinPage'],
  zerlin_page_tone: function(frequencyHz, durationMs) {
    var page = ZerlinPage;
    page.tones.push([frequencyHz, durationMs]);
    var audio = page.openAudio();
    if (!audio) return;
    var start = Math.max(audio.currentTime, page.toneEndTime);
    var end = start + durationMs / 1000;
    page.toneEndTime = end;
    // A tone the device cannot carry is silence of the same length.
    if (frequencyHz <= 0 || frequencyHz >= audio.sampleRate / 2) return;
    // A square wave like the PC speaker's, faded in and out so that it
    // does not click.
    var fade = Math.min(0.005, (end - start) / 2);
    var oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHz;
    var gain = audio.createGain();
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(0.15, start + fade);
    gain.gain.setValueAtTime(0.15, end - fade);
    gain.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(end);
  },

  zerlin_page_move_pointer__deps: ['$ZerlinPage'],
  zerlin_page_move_pointer: function(xPx, yPx) {
    var page = ZerlinPage;
    page.pointer.x = xPx;
    page.pointer.y = yPx;
    page.placeOverlay();
  },

  // A note of the program's ("definition saved as ..."); a file the program
  // saved in its folder since the last look goes to the browser's downloads.
  zerlin_page_note__deps: ['$ZerlinPage'],
  zerlin_page_note: function(text) {
    var page = ZerlinPage;
    var offered = page.offerSavedFiles();
    // A file is named as the user finds it: by its download's name, not by
    // the program's folder on the page.
    var shown = UTF8ToString(text).split(FS.cwd() + '/').join('');
    page.note(shown + (offered.length ? ' (downloaded: ' + offered.join(', ') + ')' : ''));
  },

  // The console's rows as text (UTF-8, a line each): rows that changed are
  // written anew.
  zerlin_page_text__deps: ['$ZerlinPage'],
  zerlin_page_text: function(utf8Rows) {
    var page = ZerlinPage;
    var rows = UTF8ToString(utf8Rows).split('\n');
    rows.forEach(function(text, row) {
      var line = page.textRows[row];
      if (line && line.textContent !== text) line.textContent = text;
    });
  },

  // The Name (UTF-8) in the page's title.
  zerlin_page_title__deps: ['$ZerlinPage'],
  zerlin_page_title: function(utf8Name) {
    var name = UTF8ToString(utf8Name).trim();
    ZerlinPage.name = name;
    document.title = name ? name + ' – Zerlin' : 'Zerlin';
  },

  zerlin_page_close__deps: ['$ZerlinPage'],
  zerlin_page_close: function() {
    var page = ZerlinPage;
    if (page.printerChanged) page.offerPrintout();
    page.cursor.visible = false;
    page.pointer.visible = false;
    page.restartBlink();
    if (page.screen) page.placeOverlay();
  },
};

autoAddDeps(ZerlinPageLibrary, '$ZerlinPage');
mergeInto(LibraryManager.library, ZerlinPageLibrary);
