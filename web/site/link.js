// SPDX-License-Identifier: GPL-3.0-or-later
// The definition in the page's address: the Link button (or F8) puts the
// definition, as the program writes it for F2, into the address's fragment
// (#def=, the text compressed with deflate and written in base64url), so
// that copying the address shares it; nothing goes to a server. A page
// opened with such an address starts with that definition as if read from a
// file, and with &draw=1 draws it at once (the Name goes with it, &name=).
// ?embed=1 shows only the screen, for a frame in another page.
(function () {
  'use strict';

  var FRAGMENT_KEY = 'def';
  // Where the program writes the definition for the link, in the page's files.
  var WRITTEN_PATH = '/tmp/zerlin-link.fx';
  var LINK_KEY = 'F8';
  // Draw is this many entries below the Name, where the marker starts.
  var DRAW_BELOW_NAME = 16;

  function fragmentParams() {
    return new URLSearchParams(window.location.hash.replace(/^#/, ''));
  }

  function base64url(bytes) {
    var binary = '';
    for (var i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function bytesOfBase64url(text) {
    if (!/^[A-Za-z0-9_-]+$/.test(text)) throw new Error('not base64url');
    var binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function through(bytes, stream) {
    return new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer().then(function (buffer) {
      return new Uint8Array(buffer);
    });
  }

  var note = function (text) {
    var line = document.getElementById('zerlin-link-note');
    if (line) line.textContent = text;
  };

  window.ZerlinLink = {
    // The name the linked definition has in the program's folder.
    FILE_NAME: 'LINK.FX',

    // The definition the address holds, as a promise of its bytes (rejected
    // with what is wrong when it cannot be read); null when it holds none.
    definitionInAddress: function () {
      var code = fragmentParams().get(FRAGMENT_KEY);
      if (code === null) return null;
      return Promise.resolve().then(function () {
        return through(bytesOfBase64url(code), new DecompressionStream('deflate-raw'));
      }).catch(function () {
        throw new Error('its #def= is damaged or cut short');
      });
    },

    // Whether the address asks for the linked definition drawn at once.
    drawAsked: function () {
      return fragmentParams().get('draw') === '1';
    },

    // Draws the definition as the user would: the Name (the link's, else
    // the file's) typed into its entry, then Draw chosen. Each key is handed
    // over when the program waits for the next, as typed keys come.
    drawAtOnce: function () {
      var name = fragmentParams().get('name') || this.FILE_NAME.replace(/\.FX$/, '');
      var steps = null;
      var timer = setInterval(function () {
        var page = window.Module && Module.zerlinPage;
        if (!page || page.events.length > 0 || page.waiter === null) return;
        if (steps === null) {
          steps = [{ kind: page.KEY, code: 13 }, { kind: page.TEXT, text: name }, { kind: page.KEY, code: 13 }];
          for (var i = 0; i < DRAW_BELOW_NAME; ++i) steps.push({ kind: page.EXTENDED_KEY, code: 0x50 });
          steps.push({ kind: page.KEY, code: 13 });
        }
        if (steps.length === 0) {
          clearInterval(timer);
          ZerlinLink.drawn = true;
          return;
        }
        page.push(steps.shift());
      }, 5);
    },
    // Set when the keys of drawAtOnce have all been taken.
    drawn: false,

    // The address with the program's present definition; a promise of it.
    putInAddress: function () {
      var Module = window.Module;
      if (!Module || !Module._zerlin_page_write_definition || !Module.zerlinPage) {
        note('The program has not started yet.');
        return Promise.resolve(null);
      }
      var path = Module.allocateUTF8(WRITTEN_PATH);
      var why = Module.UTF8ToString(Module._zerlin_page_write_definition(path));
      Module._free(path);
      if (why) {
        note('No link: ' + why);
        return Promise.resolve(null);
      }
      // The page's C library gives a file the program writes whole no
      // rights at all (its umask): the page may read it all the same.
      Module.FS.chmod(WRITTEN_PATH, 384);
      var text = Module.FS.readFile(WRITTEN_PATH);
      Module.FS.unlink(WRITTEN_PATH);
      return through(text, new CompressionStream('deflate-raw')).then(function (packed) {
        var params = fragmentParams();
        params.set(FRAGMENT_KEY, base64url(packed));
        if (Module.zerlinPage.name) params.set('name', Module.zerlinPage.name);
        else params.delete('name');
        history.replaceState(null, '', '#' + params.toString());
        note('The address now holds this definition: copy it to share it.');
        return window.location.href;
      });
    },
  };

  // Embedded, the screen is scaled to the frame whatever size the page's
  // front end gives it.
  function fitToFrame() {
    var screen = document.getElementById('zerlin-screen');
    if (!screen || !screen.offsetWidth) return;
    var scale = Math.min(window.innerWidth / screen.offsetWidth, window.innerHeight / screen.offsetHeight);
    screen.style.transform = 'scale(' + scale + ')';
  }
  if (new URLSearchParams(window.location.search).get('embed') === '1') {
    document.documentElement.classList.add('embed');
    window.addEventListener('resize', fitToFrame);
    document.addEventListener('DOMContentLoaded', function () {
      new ResizeObserver(fitToFrame).observe(document.getElementById('zerlin-screen'));
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    var button = document.getElementById('zerlin-link');
    if (button) button.addEventListener('click', function () { ZerlinLink.putInAddress(); });
    // The page's own anchors scroll without taking the definition out of
    // the address.
    document.querySelectorAll('a[href^="#"]').forEach(function (anchor) {
      anchor.addEventListener('click', function (event) {
        var target = document.getElementById(anchor.getAttribute('href').slice(1));
        if (!target) return;
        event.preventDefault();
        target.scrollIntoView();
      });
    });
  });
  // The key for the link, which the program does not use; the browser's
  // own keys stay the browser's.
  window.addEventListener('keydown', function (event) {
    if (event.key !== LINK_KEY || event.ctrlKey || event.altKey || event.shiftKey || event.metaKey) return;
    event.preventDefault();
    event.stopPropagation();
    ZerlinLink.putInAddress();
  }, true);
})();
