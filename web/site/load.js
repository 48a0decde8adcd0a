// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the program's code with a progress bar under the screen (the code is
// most of what the page loads: on a slow network it takes seconds), and has
// the page's files kept by the service worker, so that the page opens again
// without the network and can be installed as an app.
(function () {
  'use strict';

  var CODE = 'zerlin.wasm';
  var status = document.getElementById('zerlin-status');
  var bar = document.getElementById('zerlin-progress');

  function show(received, total) {
    var kilobytes = Math.round(received / 1024);
    if (total > 0) {
      bar.max = total;
      bar.value = Math.min(received, total);
    }
    status.textContent = 'Loading the program… ' + kilobytes + ' KB' +
        (total > 0 ? ' of ' + Math.round(total / 1024) + ' KB' : '');
  }

  // The code's bytes as they come (the page asked for them as soon as it
  // was read: this takes that answer), counted on their way to the
  // compiler, which compiles them while they come. A length the server
  // gives for what it compressed counts other bytes than those read here:
  // the bar then only shows that it loads.
  function fetchCode() {
    return fetch(CODE, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error(CODE + ': ' + response.status + ' ' + response.statusText);
      var length = Number(response.headers.get('Content-Length')) || 0;
      var total = response.headers.get('Content-Encoding') ? 0 : length;
      if (!response.body || !response.body.getReader) return response;
      var reader = response.body.getReader();
      var received = 0;
      var counted = new ReadableStream({
        start: function (controller) {
          function next() {
            return reader.read().then(function (step) {
              if (step.done) {
                controller.close();
                return;
              }
              received += step.value.length;
              show(received, total);
              controller.enqueue(step.value);
              return next();
            });
          }
          next().catch(function (error) { controller.error(error); });
        }
      });
      return new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
    });
  }

  function instantiate(response, imports) {
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(response, imports);
    return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  }

  var code = fetchCode();
  window.Module.instantiateWasm = function (imports, done) {
    code.then(function (response) {
      return instantiate(response, imports);
    }).then(function (made) {
      bar.hidden = true;
      done(made.instance, made.module);
      // The files are fetched for keeping once the program runs, so that
      // they do not share the network with the first load.
      keep();
    }).catch(function (error) {
      bar.hidden = true;
      // The page says it as it says every failure to load, with a way to
      // start again.
      if (window.Module.onAbort) {
        window.Module.onAbort(error.message);
      } else {
        status.textContent = 'The program could not be loaded (' + error.message + '). Reload the page to try again.';
      }
    });
    return {};
  };

  function keep() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').catch(function (error) {
      console.warn('zerlin: the page cannot be kept for use offline: ' + error);
    });
  }
})();
