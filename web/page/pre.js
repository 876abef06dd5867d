// The page's side of the game: URL parameters to the runner's options, the data folder kept in
// IndexedDB, and the test hook window.quorvex for tools.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var args = ['--data', '/data'];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('lang')) args.push('--lang', params.get('lang'));
  if (params.has('frame')) {
    // A fixed frame for tools: the canvas keeps that size in CSS pixels whatever the window.
    var frame = /^(\d+)x(\d+)$/.exec(params.get('frame')) || [];
    var canvas = document.getElementById('canvas');
    if (frame.length) {
      canvas.style.width = frame[1] + 'px';
      canvas.style.height = frame[2] + 'px';
    } else {
      console.error('quorvex: frame must be WIDTHxHEIGHT, not ' + params.get('frame'));
    }
  }
  // journal: every settings record the game saves is logged to the console ("quorvex-saved HEX")
  // once the store's flush has committed it, for the kill test; the runner's --save-journal
  // writes them.
  var kJournal = '/tmp/save-journal.txt';
  if (params.has('journal')) args.push('--save-journal', kJournal);
  var journalSeen = 0;
  var logSaved = function () {
    if (!params.has('journal') || !FS.analyzePath(kJournal).exists) return;
    var lines = new TextDecoder().decode(FS.readFile(kJournal)).split('\n').filter(Boolean);
    for (; journalSeen < lines.length; journalSeen++) console.log('quorvex-saved ' + lines[journalSeen]);
  };
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    // The host's and the engine's messages go to standard error; they are not faults.
    console.log(text);
  };

  var noticesShown = {};
  // Shows a line at the foot of the page, each text once; lasting ones stay.
  var notice = function (text, lasting) {
    var box = document.getElementById('notice');
    if (!box || noticesShown[text]) return;
    noticesShown[text] = true;
    box.textContent = text;
    box.hidden = false;
    if (!lasting) setTimeout(function () { if (box.textContent === text) box.hidden = true; }, 8000);
  };
  var kNotKept = 'This browser keeps no storage for this page: your progress will not be kept.';

  if (params.has('online')) {
    // The service the leaderboards and the friends talk to, read against the page's own address
    // (so "/service" is one on the page's origin); without it, the service inside the page.
    var service = null;
    try {
      service = new URL(params.get('online'), window.location.href);
    } catch (error) {}
    if (service && (service.protocol === 'http:' || service.protocol === 'https:')) {
      args.push('--online', service.href);
    } else {
      notice('The online parameter must be an http:// or https:// address; the leaderboards ' +
             'use the service inside the page.', true);
    }
  }

  // Every flush of the store is copied into IndexedDB, one copy at a time: a flush during a copy
  // is copied right after it. IDBFS writes one copy in one transaction, so the stored folder is
  // always some flushed state whole.
  var storage = { usable: false, copying: false, again: false };
  var copy = function () {
    storage.copying = true;
    FS.syncfs(false, function (error) {
      if (error) {
        storage.usable = false;
        notice(kNotKept);
      }
      storage.copying = false;
      if (storage.again) {
        storage.again = false;
        copy();
      }
    });
  };
  Module.persistData = function () {
    logSaved();
    if (!storage.usable) return;
    if (storage.copying) storage.again = true;
    else copy();
  };

  Module.gameEnded = function () {
    window.quorvex.ended = true;
    notice('Quorvex has closed. Reload the page to play again.', true);
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.QUORVEX_ASSETS = '/assets';
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (error) {
      notice(kNotKept);
      return;
    }
    addRunDependency('data-folder');
    FS.syncfs(true, function (error) {
      storage.usable = !error;
      if (error) notice(kNotKept);
      removeRunDependency('data-folder');
    });
  });

  if (params.has('social')) {
    // The local social network's file and the pictures it names (relative to it), fetched into
    // the page's memory before the game starts.
    var fetchFile = function (url) {
      return fetch(url).then(function (response) {
        if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function (bytes) { return new Uint8Array(bytes); });
    };
    var pictures = function (users) {
      return users.map(function (user) { return user && user.picture; })
        .filter(function (picture) { return typeof picture === 'string'; });
    };
    Module.preRun.push(function () {
      addRunDependency('social-network');
      var base = new URL(params.get('social'), window.location.href);
      FS.mkdirTree('/social');
      fetchFile(base).then(function (bytes) {
        FS.writeFile('/social/network.json', bytes);
        var network = JSON.parse(new TextDecoder().decode(bytes));
        var names = pictures([network.player].concat(network.friends || []));
        return Promise.all(names.map(function (name) {
          var place = '/social/' + name.replace(/^\/+/, '');
          return fetchFile(new URL(name, base)).then(function (picture) {
            FS.mkdirTree(place.substring(0, place.lastIndexOf('/')));
            FS.writeFile(place, picture);
          });
        }));
      }).then(function () {
        Module.arguments.push('--social', '/social/network.json');
      }).catch(function (error) {
        console.error('quorvex: cannot fetch the social network ' + params.get('social') + ': ' + error);
      }).finally(function () { removeRunDependency('social-network'); });
    });
  }

  var started;
  var ready = new Promise(function (resolve) { started = resolve; });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    window.quorvex.started = true;
    started();
  });
  window.quorvex = {
    ready: ready,
    // The runner's state dump, parsed.
    dump: function () { return JSON.parse(Module.ccall('quorvex_dump', 'string', [], [])); },
    // Runner script commands (one per line); throws with the runner's message when they fail.
    run: function (script) {
      FS.writeFile('/tmp/page-script.txt', script);
      var problem = Module.ccall('quorvex_run', 'string', ['string'], ['/tmp/page-script.txt']);
      if (problem) throw new Error(problem);
    },
    // Where the runner's "place SLOT COLUMN ROW" puts the finger down and lifts it, in design
    // units: {from: [x, y], to: [x, y]}.
    placePath: function (slot, column, row) {
      var text = Module.ccall('quorvex_place_path', 'string', ['number', 'number', 'number'],
                              [slot, column, row]);
      if (text.charAt(0) !== '{') throw new Error(text);
      return JSON.parse(text);
    },
    // The settings record the page found stored when it opened: hex, or '' when there was none.
    loadedRecord: function () {
      return Module.ccall('quorvex_loaded_record', 'string', [], []).trim();
    },
    // A file of the page's memory, such as a screenshot a script wrote.
    readFile: function (path) { return FS.readFile(path); },
  };
})();
