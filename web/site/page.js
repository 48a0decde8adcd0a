// Starts the program on the page: its command line from the address
// (?file=, ?M=1, ?C=cc, ?clock=), the definition file fetched from the site
// or chosen by the user (picker or drop), and what the page says when the
// program ends.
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

  // A file chosen before this start (the page was reloaded to start anew).
  var chosen = null;
  try {
    var stored = sessionStorage.getItem(STORED_FILE);
    sessionStorage.removeItem(STORED_FILE);
    if (stored) chosen = JSON.parse(stored);
  } catch (e) {
    chosen = null;
  }

  var args = [];
  var fileName = null;
  var fetchFile = null;
  if (chosen) {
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
      if (chosen) {
        FS.writeFile(HOME + '/' + fileName, bytesOfBase64(chosen.bytes));
      } else if (fetchFile) {
        Module.addRunDependency('definition file');
        fetch(fetchFile).then(function (response) {
          if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
          return response.arrayBuffer();
        }).then(function (buffer) {
          FS.writeFile(HOME + '/' + fileName, new Uint8Array(buffer));
        }).catch(function (error) {
          // The program says itself that the file is not there.
          console.warn('zerlin: ' + fetchFile + ' not fetched: ' + error);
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
    onRuntimeInitialized: function () { say(''); },
    onExit: function (code) {
      document.body.classList.add('ended');
      say('The program has ended' + (code ? ' (status ' + code + ')' : '') +
          '. Reload the page to start it again.' + (errors.length ? ' ' + errors.join(' ') : ''));
    },
  };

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
      params.delete('file');
      var search = params.toString();
      if (('?' + search) === window.location.search || (search === '' && window.location.search === '')) {
        window.location.reload();
      } else {
        window.location.search = search;
      }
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
