// SPDX-License-Identifier: GPL-3.0-or-later
// The Record button (and the Record key of the touch bar): what the screen
// shows is recorded by the browser's own recorder of the canvas's stream, a
// frame whenever the canvas is painted anew, and offered as a WebM video
// download, zerlin-YYYY-MM-DD-HHMMSS.webm, when the button is pressed again.
// A recording stops by itself after 10 minutes or 100 MB, as the window's
// does. The cursor and the pointer are not in it: they are drawn over the
// canvas, not into it.
(function () {
  'use strict';

  var MOST_MS = 10 * 60 * 1000;
  var MOST_BYTES = 100 * 1000 * 1000;
  // A piece of the video is handed over this often, so that its size is
  // known while it records.
  var PIECE_MS = 1000;
  var TYPES = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];

  var recording = null;

  function note(text) {
    var line = document.getElementById('zerlin-record-note');
    if (line) line.textContent = text;
  }

  // The Record controls: the page's button and the touch bar's key.
  function controls() {
    return document.querySelectorAll('#zerlin-record, .zerlin-keys button[data-key="Record"]');
  }

  function showState() {
    controls().forEach(function (button) {
      button.setAttribute('aria-pressed', recording ? 'true' : 'false');
      button.classList.toggle('recording', !!recording);
      if (button.id === 'zerlin-record') button.textContent = recording ? 'Stop recording' : 'Record';
      button.title = recording ? 'stop recording and download the video' : 'record the screen as a video';
    });
  }

  function two(number) {
    return (number < 10 ? '0' : '') + number;
  }

  function timedName(date) {
    return 'zerlin-' + date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + '-' +
        two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds()) + '.webm';
  }

  function offer(blob, name) {
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function start() {
    var page = window.Module && Module.zerlinPage;
    if (!page || !page.canvas) {
      note('The program has not started yet.');
      return;
    }
    var type = window.MediaRecorder && TYPES.filter(function (t) { return MediaRecorder.isTypeSupported(t); })[0];
    if (!type || !page.canvas.captureStream) {
      note('This browser cannot record the screen.');
      return;
    }
    var stream = page.canvas.captureStream();
    var recorder = new MediaRecorder(stream, { mimeType: type });
    var run = { recorder: recorder, stream: stream, pieces: [], bytes: 0, why: '', timer: null };
    recorder.addEventListener('dataavailable', function (event) {
      if (!event.data || !event.data.size) return;
      run.pieces.push(event.data);
      run.bytes += event.data.size;
      if (run.bytes >= MOST_BYTES && recording === run) stop('it reached 100 MB');
    });
    recorder.addEventListener('stop', function () {
      stream.getTracks().forEach(function (track) { track.stop(); });
      var name = timedName(new Date());
      offer(new Blob(run.pieces, { type: 'video/webm' }), name);
      note('Recording' + (run.why ? ' stopped: ' + run.why + ';' : '') + ' downloaded as ' + name + '.');
    });
    recorder.start(PIECE_MS);
    // The stream takes a frame when the canvas is painted: the screen as it
    // is now is the first.
    page.context.putImageData(page.image, 0, 0);
    run.timer = setTimeout(function () { if (recording === run) stop('it reached 10 minutes'); }, MOST_MS);
    recording = run;
    showState();
    note('Recording the screen: press Stop recording to download it.');
    // The keys typed next go to the program, not to the button (on a touch
    // device that would bring up its keyboard).
    if (!document.body.classList.contains('touch')) page.input.focus({ preventScroll: true });
  }

  function stop(why) {
    var run = recording;
    recording = null;
    clearTimeout(run.timer);
    run.why = why || '';
    run.recorder.stop();
    showState();
  }

  window.ZerlinRecord = {
    toggle: function () {
      if (recording) stop();
      else start();
    },
    recording: function () { return !!recording; },
    showState: showState,
  };

  document.addEventListener('DOMContentLoaded', function () {
    var button = document.getElementById('zerlin-record');
    if (button) button.addEventListener('click', function () { ZerlinRecord.toggle(); });
    showState();
  });
})();
