// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program on the page: its command line from the address
// (?file=, ?M=1, ?C=cc, ?clock=), the definition from a link (#def=, read
// by link.js), fetched from the site or chosen by the user (picker or drop),
// and what the page says when the program ends, stops with an error or
// cannot be loaded.
(function () {
  'use strict';

  var HOME = '/home/web_user';
  var STORED_FILE = 'zerlin-chosen-file';
  var params = new URLSearchParams(window.location.search);
  var status = document.getElementById('zerlin-status');
  var errors = [];

  function say(text) {
    status.textContent = text;
  }

  // A name for the file in the program's folder: its last part, no folder.
  function fileNameOf(path) {
    var name = String(path).split(/[\\/]/).pop();
    return name === '' || name === '.' || name === '..' ? 'DEFINITION.FX' : name;
  }

  // A definition in the address (#def=, a link) comes first, then a file
  // the address names (?file=); without either the file last chosen or
  // dropped on this page, which stays kept for the next reload.
  var linked = window.ZerlinLink ? ZerlinLink.definitionInAddress() : null;
  var chosen = null;
  try {
    if (linked || params.get('file')) {
      sessionStorage.removeItem(STORED_FILE);
    } else {
      var stored = sessionStorage.getItem(STORED_FILE);
      if (stored) chosen = JSON.parse(stored);
    }
  } catch (e) {
    chosen = null;
  }

  var args = [];
  var fileName = null;
  var fetchFile = null;
  if (linked) {
    fileName = ZerlinLink.FILE_NAME;
  } else if (chosen) {
    fileName = fileNameOf(chosen.name);
  } else if (params.get('file')) {
    fileName = fileNameOf(params.get('file'));
    fetchFile = params.get('file');
  }
  if (fileName) args.push(fileName);
  if (params.get('M') === '1') args.push('-M');
  if (params.get('C') !== null) args.push('-C' + params.get('C'));
  // The hard copy goes to the page's printer, which offers it as a download.
  args.push('--printer', '/dev/printer');
  if (params.get('clock')) args.push('--clock', params.get('clock'));

  function bytesOfBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  window.Module = {
    arguments: args,
    preRun: [function () {
      FS.chdir(HOME);
      if (linked) {
        Module.addRunDependency('linked definition');
        linked.then(function (bytes) {
          FS.writeFile(HOME + '/' + fileName, bytes);
        }).catch(function (error) {
          // The program starts with its built-in definition.
          args.splice(args.indexOf(fileName), 1);
          fileName = null;
          failedToLoad = 'The link holds no definition that can be read (' + error.message +
              '): the program starts with its built-in definition.';
        }).then(function () {
          Module.removeRunDependency('linked definition');
        });
      } else if (chosen) {
        FS.writeFile(HOME + '/' + fileName, bytesOfBase64(chosen.bytes));
      } else if (fetchFile) {
        Module.addRunDependency('definition file');
        fetch(fetchFile).then(function (response) {
          if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
          return response.arrayBuffer();
        }).then(function (buffer) {
          FS.writeFile(HOME + '/' + fileName, new Uint8Array(buffer));
        }).catch(function (error) {
          // The program starts without it, with its built-in definition;
          // the page says why and what to do.
          args.splice(args.indexOf(fileName), 1);
          fileName = null;
          failedToLoad = fetchFile + ' could not be loaded (' + error.message + '): the program starts with its' +
              ' built-in definition. Check the address, or open a definition file with the button above.';
        }).then(function () {
          Module.removeRunDependency('definition file');
        });
      }
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) {
      errors.push(text);
      console.warn(text);
    },
    onRuntimeInitialized: function () {
      started = true;
      say(failedToLoad);
      if (linked && fileName && ZerlinLink.drawAsked()) ZerlinLink.drawAtOnce();
    },
    onExit: function (code) {
      document.body.classList.add('ended');
      sayWithRestart('The program has ended' + (code ? ' (status ' + code + ')' : '') + '.' +
                     (errors.length ? ' ' + errors.join(' ') : ''));
    },
    // The program stopped by an error of its own or of the page (its code
    // not loaded, the browser's memory used up).
    onAbort: function (what) {
      document.body.classList.add('ended');
      var why = String(what).replace(/\. Build with .*$/, '');
      sayWithRestart(started ? 'The program stopped with an error (' + why + ').'
                             : 'The program could not be loaded (' + why + '). Check the network connection.');
    },
  };

  var failedToLoad = '';
  var started = false;

  // A line of the status with what to do: reloading starts the program
  // again with the same definition (the address or the page's storage
  // keeps it).
  function sayWithRestart(text) {
    status.textContent = text + ' ';
    var again = document.createElement('a');
    again.href = window.location.href;
    again.id = 'zerlin-start-again';
    again.textContent = 'Start it again';
    again.addEventListener('click', function (event) {
      event.preventDefault();
      window.location.reload();
    });
    status.appendChild(again);
    status.appendChild(document.createTextNode(fileName ? ' with ' + fileName + '.' : '.'));
  }

  // The program's script or code that fails to load: said on the page.
  window.addEventListener('error', function (event) {
    var target = event.target;
    if (target && target.tagName === 'SCRIPT') {
      sayWithRestart('The program could not be loaded (' + target.src + '). Check the network connection.');
      return;
    }
    // Ending the run unwinds the program's stack with an exception of its
    // own that means no error.
    if (event.error && event.error.name === 'ExitStatus') {
      event.preventDefault();
      return;
    }
    // The program's code trapped (an abort has said so already).
    if (event.error instanceof WebAssembly.RuntimeError && !document.body.classList.contains('ended')) {
      document.body.classList.add('ended');
      sayWithRestart('The program stopped with an error (' + event.error.message + ').');
    }
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  // A file chosen on the page starts the program anew with it.
  function startWith(file) {
    if (!file) return;
    var reader = new FileReader();
    reader.onload = function () {
      var bytes = new Uint8Array(reader.result);
      var binary = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      try {
        sessionStorage.setItem(STORED_FILE, JSON.stringify({ name: file.name, bytes: btoa(binary) }));
      } catch (e) {
        say(file.name + ' is too large for the page to keep (' + bytes.length + ' bytes).');
        return;
      }
      // The page starts anew with it: the address names no other file and
      // holds no linked definition.
      params.delete('file');
      var search = params.toString();
      window.location.assign(window.location.pathname + (search ? '?' + search : ''));
    };
    reader.readAsArrayBuffer(file);
  }

  document.getElementById('zerlin-file').addEventListener('change', function (event) {
    startWith(event.target.files[0]);
  });
  document.addEventListener('dragover', function (event) {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', function () {
    document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer && event.dataTransfer.files.length > 0) startWith(event.dataTransfer.files[0]);
  });
})();
