// The page's side of the game: URL parameters to the runner's options (one the game cannot use is
// dropped and said, and the game starts without it), the data folder kept in IndexedDB, the
// page's notices and install offer, and the test hook window.quorvex for tools.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var args = ['--data', '/data'];
  // The address's parameters that are the runner's options, by option.
  var kParameterOf = { '--seed': 'seed', '--lang': 'lang', '--online': 'online',
                       '--social': 'social', '--save-journal': 'journal' };
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('lang')) args.push('--lang', params.get('lang'));

  // ---- Notices: lines at the foot of the page, each said once; touches on their words reach the
  // game beneath. A line with a button stays until the player closes it, the others go after
  // kNoticeSeconds, except the end's and a failed start's. They are in the game's language, which is known once the game has read its settings record: the
  // ones found earlier wait for the start. Only the text of a game that could not start lives here.
  var kDidNotStart = {
    en: 'Quorvex could not start in this browser: %s',
    cn: 'Quorvex 无法在此浏览器中启动：%s',
    ru: 'Quorvex не может запуститься в этом браузере: %s',
    zh: 'Quorvex 無法在此瀏覽器中啟動：%s',
  };
  // The language the game would choose with no settings record: the lang parameter, else the
  // browser's.
  var pageLanguage = function () {
    var tag = (params.get('lang') || navigator.language || 'en').toLowerCase();
    if (/^zh/.test(tag)) return /[-_](hant|tw|hk|mo)\b/.test(tag) ? 'zh' : 'cn';
    return /^ru/.test(tag) ? 'ru' : 'en';
  };
  // state: 'waiting' for the game, 'running' with it, or 'failed' when it could not start
  var notices = { state: 'waiting', waiting: [], said: {} };
  var kNoticeSeconds = 20, kLasting = { closed: true };
  var gameText = function (name, detail) {
    return Module.ccall('quorvex_page_text', 'string', ['string', 'string'], [name, detail || '']);
  };
  // A value from the address as a notice names it: short, whatever the address holds.
  var quoted = function (parameter) {
    var text = parameter + '=' + (params.get(parameter) || '');
    return text.length > 60 ? text.slice(0, 59) + '…' : text;
  };
  var show = function (text, action, lasting) {
    var box = document.getElementById('notice');
    if (!box) return;
    var line = document.createElement('p');
    var words = document.createElement('span');
    words.textContent = text;
    line.appendChild(words);
    var close = function () {
      line.remove();
      box.hidden = !box.firstChild;
    };
    if (action) {
      var act = document.createElement('button');
      act.textContent = action.label;
      act.className = action.name;
      act.addEventListener('click', function () { close(); action.run(); });
      line.appendChild(act);
      line.className = action.name;
    }
    var dismiss = document.createElement('button');
    dismiss.className = 'dismiss';
    dismiss.setAttribute('aria-label', notices.state === 'running' ? gameText('dismiss') : 'Close');
    dismiss.addEventListener('click', close);
    line.appendChild(dismiss);
    box.appendChild(line);
    box.hidden = false;
    if (!action && !lasting) setTimeout(close, kNoticeSeconds * 1000);
    return close;
  };
  var present = function (name, detail, action) {
    var made = action && { name: action.name, label: gameText(action.label), run: action.run };
    var close = show(gameText(name, detail), made, kLasting[name]);
    if (action) action.close = close;
  };
  // Says the page's text name (detail fills its "%s") once; action: {name, label: the name of its
  // text, run}, a button beside the words.
  var say = function (name, detail, action) {
    var key = name + ' ' + (detail || '');
    if (notices.said[key]) return;
    notices.said[key] = true;
    console.log('quorvex: notice ' + key);
    if (notices.state === 'running') present(name, detail, action);
    else if (notices.state === 'waiting') notices.waiting.push([name, detail, action]);
  };

  if (params.has('frame')) {
    // A fixed frame for tools: the canvas keeps that size in CSS pixels whatever the window; each
    // side from the smallest the board's layout fits (240) to a large screen's (4096).
    var frame = /^(\d{3,4})x(\d{3,4})$/.exec(params.get('frame'));
    var side = function (text) { var n = Number(text); return n >= 240 && n <= 4096; };
    if (frame && side(frame[1]) && side(frame[2])) {
      var canvas = document.getElementById('canvas');
      canvas.style.width = frame[1] + 'px';
      canvas.style.height = frame[2] + 'px';
    } else {
      console.log('quorvex: frame must be WIDTHxHEIGHT, each side 240 to 4096, not ' +
                  params.get('frame'));
      say('bad-parameter', quoted('frame'));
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
  var lastMessage = '';
  Module.printErr = function (text) {
    // The host's and the engine's messages go to standard error; they are not faults.
    console.log(text);
    lastMessage = text.replace(/^quorvex: /, '');
  };
  // An option the game refused (BrowserMain.cpp): it starts without it.
  Module.optionRefused = function (option) {
    say('bad-parameter', quoted(kParameterOf[option] || option));
  };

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
      say('online-refused');
    }
  }

  // ---- The data folder in IndexedDB, in the database IDBFS keeps under the folder's name.
  var kDatabase = '/data', kDatabaseVersion = 21, kFileStore = 'FILE_DATA';  // IDBFS's names
  // The data folder's files the store and the settings record set aside when they find their
  // file damaged (engine/io/KeyValueStore.cpp, data/NonVolSettings.cpp).
  var kSetAside = /^store\.sqlite\.damaged|^settings-record-damaged-/;
  // Every flush of the store is copied into IndexedDB, one copy at a time: a flush during a copy
  // is copied right after it. IDBFS writes one copy in one transaction, so the stored folder is
  // always some flushed state whole.
  var storage = { usable: false, copying: false, again: false, filesBefore: [] };
  var copy = function () {
    storage.copying = true;
    FS.syncfs(false, function (error) {
      if (error) {
        storage.usable = false;
        say('not-saved');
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
  var dataFiles = function () {
    return FS.readdir('/data').filter(function (name) { return kSetAside.test(name); });
  };

  // A database the page did not make (another version, no file store) is copied whole into one of
  // a new name, which nothing reads or deletes, and removed, so that IDBFS makes its own afresh.
  var setAside = function (database, done) {
    var names = Array.from(database.objectStoreNames);
    var stores = {};
    var reading = names.length ? database.transaction(names, 'readonly') : null;
    names.forEach(function (name) {
      var store = reading.objectStore(name);
      var kept = stores[name] = { keyPath: store.keyPath, autoIncrement: store.autoIncrement };
      store.getAllKeys().onsuccess = function (event) { kept.keys = event.target.result; };
      store.getAll().onsuccess = function (event) { kept.values = event.target.result; };
    });
    var remove = function () {
      var removing = indexedDB.deleteDatabase(kDatabase);
      removing.onsuccess = function () { done('foreign-database'); };
      removing.onerror = function () { done('storage-blocked', removing.error); };
    };
    var write = function () {
      database.close();
      var opening = indexedDB.open(kDatabase + '-set-aside-' + new Date().toISOString(), 1);
      opening.onupgradeneeded = function () {
        names.forEach(function (name) {
          opening.result.createObjectStore(name, { keyPath: stores[name].keyPath,
                                                   autoIncrement: stores[name].autoIncrement });
        });
      };
      opening.onerror = function () { done('storage-blocked', opening.error); };
      opening.onsuccess = function () {
        var aside = opening.result;
        if (!names.length) { aside.close(); remove(); return; }
        var writing = aside.transaction(names, 'readwrite');
        names.forEach(function (name) {
          var kept = stores[name], store = writing.objectStore(name);
          kept.values.forEach(function (value, i) {
            if (kept.keyPath === null) store.put(value, kept.keys[i]);
            else store.put(value);
          });
        });
        writing.oncomplete = function () { aside.close(); remove(); };
        writing.onerror = function () { done('storage-blocked', writing.error); };
      };
    };
    if (reading) reading.oncomplete = write;
    else write();
  };

  // Opens the page's database once before IDBFS does, to tell the player's storage from none,
  // a blocked one and one the page did not make. done(state, error): 'ok', 'foreign-database'
  // (set aside, a new one follows), 'no-storage' or 'storage-blocked'.
  var checkDatabase = function (done) {
    var factory, opening;
    try {
      factory = window.indexedDB;
      if (!factory) return done('no-storage');
      opening = factory.open(kDatabase);
    } catch (error) {
      return done('storage-blocked', error);
    }
    var created = false;
    opening.onupgradeneeded = function () { created = true; };  // none yet: IDBFS makes its own
    opening.onerror = function (event) {
      event.preventDefault();
      done('storage-blocked', opening.error);
    };
    opening.onsuccess = function () {
      var database = opening.result;
      var ours = created;
      if (!ours && database.version === kDatabaseVersion &&
          database.objectStoreNames.contains(kFileStore)) {
        ours = database.transaction([kFileStore], 'readonly').objectStore(kFileStore)
          .indexNames.contains('timestamp');
      }
      if (ours) {
        database.close();
        done('ok');
      } else {
        setAside(database, done);
      }
    };
  };

  // The data folder's files from IndexedDB before the game starts; a browser whose storage does
  // not answer in time is one without storage, so that the game still starts.
  var kStorageWait = 10000;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.QUORVEX_ASSETS = '/assets';
    FS.mkdir('/data');
    addRunDependency('data-folder');
    var finished = false;
    var finish = function (problem, error) {
      if (finished) return;
      finished = true;
      if (problem) {
        console.log('quorvex: ' + problem + (error ? ': ' + error : ''));
        say(problem);
      }
      storage.filesBefore = dataFiles();
      removeRunDependency('data-folder');
    };
    setTimeout(function () { finish('storage-blocked', 'IndexedDB did not answer'); }, kStorageWait);
    checkDatabase(function (state, error) {
      if (finished) return;
      if (state !== 'ok' && state !== 'foreign-database') return finish(state, error);
      if (state === 'foreign-database') say(state);
      FS.mount(IDBFS, {}, '/data');
      FS.syncfs(true, function (problem) {
        storage.usable = !problem;
        finish(problem ? 'storage-blocked' : null, problem);
      });
    });
  });

  if (params.has('social')) {
    // The local social network's file and the pictures it names (relative to it), fetched into
    // the page's memory before the game starts; one that cannot be read is said, and the game
    // starts without it.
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
      Promise.resolve().then(function () {
        var base = new URL(params.get('social'), window.location.href);
        FS.mkdirTree('/social');
        return fetchFile(base).then(function (bytes) {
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
        });
      }).then(function () {
        Module.arguments.push('--social', '/social/network.json');
      }).catch(function (error) {
        console.log('quorvex: cannot read the social network ' + params.get('social') + ': ' + error);
        say('bad-parameter', quoted('social'));
      }).finally(function () { removeRunDependency('social-network'); });
    });
  }

  // ---- The game's start, its end, and a start that failed.
  var started;
  var ready = new Promise(function (resolve) { started = resolve; });
  Module.gameStarted = function () {
    notices.state = 'running';
    if (dataFiles().some(function (name) { return storage.filesBefore.indexOf(name) < 0; }))
      say('damaged-record');
    notices.waiting.splice(0).forEach(function (waiting) { present.apply(null, waiting); });
    window.quorvex.started = true;
    started();
  };
  var failed = function (reason) {
    if (notices.state !== 'waiting') return;
    notices.state = 'failed';  // nothing waits any more
    var text = kDidNotStart[pageLanguage()].replace('%s', reason || lastMessage || 'unknown');
    show(text, null, true);
  };
  Module.gameFailed = function () { failed(lastMessage); };
  Module.onAbort = function (what) { failed(String(what)); };
  Module.gameEnded = function () {
    window.quorvex.ended = true;
    say('closed');
  };

  // ---- Text fields, the clipboard and friend links. While a game's text field is focused, an
  // offscreen input holds the page's focus, so that a phone shows its on-screen keyboard; what is
  // typed there goes to the field (the input keeps the keys from the canvas, so nothing arrives
  // twice), then the input is emptied again.
  var keyboard = null;
  var kBackspace = 0, kEnter = 1;
  var editKey = function (key) { Module.ccall('quorvex_page_edit_key', null, ['number'], [key]); };
  var makeKeyboard = function () {
    var input = document.createElement('input');
    input.id = 'keyboard';
    input.type = 'text';
    input.autocomplete = 'off';
    input.setAttribute('autocapitalize', 'characters');
    input.setAttribute('autocorrect', 'off');
    input.spellcheck = false;
    input.setAttribute('aria-hidden', 'true');
    // On the page but out of sight: a hidden input would bring no keyboard up.
    input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                          'border:0;padding:0;font-size:16px;';
    input.addEventListener('input', function () {
      if (input.value) Module.ccall('quorvex_page_typed', null, ['string'], [input.value]);
      input.value = '';
    });
    input.addEventListener('keydown', function (event) {
      event.stopPropagation();
      if (event.key === 'Enter') editKey(kEnter);
      else if (event.key === 'Backspace') editKey(kBackspace);
      else if (event.key === 'Escape') input.blur();
    });
    ['keyup', 'keypress'].forEach(function (kind) {
      input.addEventListener(kind, function (event) { event.stopPropagation(); });
    });
    document.body.appendChild(input);
    return input;
  };
  Module.qxShowKeyboard = function (shown) {
    if (shown) {
      keyboard = keyboard || makeKeyboard();
      keyboard.focus({ preventScroll: true });
    } else if (keyboard) {
      keyboard.blur();
    }
  };
  // Whether the text was handed to the clipboard (its writing finishes later).
  Module.qxCopyText = function (text) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(text).catch(function (error) {
      console.log('quorvex: the clipboard refused: ' + error);
    });
    return 1;
  };
  // A friend link (?friend=CODE): the game asks the player whether to add that friend once it
  // runs; the page's own address, without its parameters, is the link the game gives.
  ready.then(function () {
    Module.ccall('quorvex_friend_link_page', null, ['string'],
                 [window.location.origin + window.location.pathname]);
    if (params.has('friend'))
      Module.ccall('quorvex_friend_link', null, ['string'], [params.get('friend')]);
  });

  // ---- Installing: where the browser offers it, a notice with the install button.
  var offer = { name: 'install', label: 'install', run: function () {} };
  window.addEventListener('beforeinstallprompt', function (event) {
    event.preventDefault();
    offer.run = function () { event.prompt(); };
    say('install-offer', '', offer);
  });
  window.addEventListener('appinstalled', function () { if (offer.close) offer.close(); });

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
