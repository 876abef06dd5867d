// The page's shell in headless Chromium: a hostile address and a browser whose storage says no
// never leave the page black (a screenshot's pixels), each is said on the page in the game's
// language (the text shown), and the game runs with that part's default; a phone's vibration on
// clears and at a game's end, off with the sound; the install button only where the browser
// offers installation; time play waits paused behind a hidden tab; a game that cannot start says
// why.
//   node web/tools/page-shell-test.js SITE       (web-test.js runs it too)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, openGame, pagePoint, widgetPoint, pause } = require('./browser');

const root = path.resolve(__dirname, '../..');
const kScenario = path.join(root, 'tests/host/scenarios/one_player.txt');
const kPhone = { width: 390, height: 844, touch: true };

// The notices shown at the foot of the page, one text each ('' when none shows).
const noticeTexts = (page) => page.evaluate(() => {
  const box = document.getElementById('notice');
  return box.hidden ? [] : [...box.querySelectorAll('p span')].map((span) => span.textContent);
});
const dump = (page) => page.evaluate(() => window.quorvex.dump());
async function waitFor(page, test, what, ms = 8000) {
  const until = Date.now() + ms;
  for (;;) {
    const state = await dump(page);
    if (test(state)) return state;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: screen ${state.screen}`);
    await pause(50);
  }
}

// The share of a screenshot's pixels that are not black, above the notices: the game's picture
// (bright by day, cards and words by night), not a dead page.
async function litShare(page) {
  const clip = await page.evaluate(() => {
    const box = document.getElementById('notice');
    const bottom = box.hidden ? innerHeight : box.getBoundingClientRect().top;
    return { x: 0, y: 0, width: innerWidth, height: Math.floor(bottom) };
  });
  const png = await page.screenshot({ encoding: 'base64', clip });
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let lit = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) lit += 1;
    return lit / (pixels.length / 4);
  }, png);
}

// Opens the page at url (parameters after the site's address) in the context and waits for the
// main menu: the game runs, its dump answers and the page is lit (within 5 s: a slow machine may
// take a while over the first frames).
async function openMenu(context, url, options = {}) {
  const page = await openGame(context, url, { ...kPhone, ...options });
  await waitFor(page, (s) => s.screen === 0, 'the main menu');
  await pause(600);  // the menu's arrival
  for (const until = Date.now() + 5000; ;) {
    page.lit = await litShare(page);
    if (page.lit > 0.05 || Date.now() > until) return page;
    await pause(250);
  }
}

// The address table: each parameter the game cannot use, and the words that must name it.
const kHostileAddresses = [
  ['seed=abc', '“seed=abc”'],
  ['seed=99999999999999999999', '“seed=99999999999999999999”'],
  ['seed=-1', '“seed=-1”'],
  ['seed=', '“seed=”'],
  ['lang=', '“lang=”'],
  ['lang=../../', '“lang=../../”'],
  ['frame=0x0', '“frame=0x0”'],
  ['frame=100000x100000', '“frame=100000x100000”'],
  ['social=networks/bad-json.json', '“social=networks/bad-json.json”'],
  ['social=networks/no-player.json', '“social=networks/no-player.json”'],
  // in the game's language: the lang parameter, or the language the settings record holds
  ['lang=ru_RU&seed=x', 'Параметр «seed=x» в адресе не подходит'],
  ['lang=zh_Hant_TW&frame=9x9', '網址中的「frame=9x9」無法使用'],
];

async function hostileAddresses(browser, base, check) {
  const problems = [];
  for (const [query, words] of kHostileAddresses) {
    const context = await browser.createBrowserContext();  // no settings record yet: lang rules
    try {
      const page = await openMenu(context, base + query);
      const texts = await noticeTexts(page);
      const canvas = await page.evaluate(() => {
        const rect = document.getElementById('canvas').getBoundingClientRect();
        return [rect.width, rect.height];
      });
      check(page.lit > 0.05 && texts.some((text) => text.includes(words)) &&
        canvas[0] === kPhone.width && canvas[1] === kPhone.height,
        `?${query}: the game starts with its default, ${(100 * page.lit).toFixed(0)} % of the page lit, and says "${texts.join(' | ')}"`);
      problems.push(...page.problems);
    } finally {
      await context.close();
    }
  }
  return problems;
}

// IndexedDB as the storage cases find it, set up on the page's origin before the game opens.
async function onOrigin(context, base, work, ...args) {
  const page = await context.newPage();
  await page.goto(base.replace(/\?.*$/, 'manifest.webmanifest'));
  const result = await page.evaluate(work, ...args);
  await page.close();
  return result;
}
const makeDatabase = (version, store) => new Promise((resolve, reject) => {
  const opening = indexedDB.open('/data', version);
  opening.onupgradeneeded = () => {
    opening.result.createObjectStore(store).put({ theirs: 'keep me' }, 'their-record');
  };
  opening.onsuccess = () => { opening.result.close(); resolve(); };
  opening.onerror = () => reject(opening.error);
});
const databases = () => indexedDB.databases();
// Whether the store's file has been copied into the page's database.
const storedRecordFile = () => new Promise((resolve) => {
  const opening = indexedDB.open('/data');
  opening.onsuccess = () => {
    const db = opening.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(false); return; }
    db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/data/store.sqlite').onsuccess = (e) => {
      resolve(Boolean(e.target.result));
      db.close();
    };
  };
  opening.onerror = () => resolve(false);
});

// A settings record stored damaged: found in the stored store file by its first bytes (the rest
// may have changed since), and a byte in its middle flipped.
const damageRecord = (hex) => new Promise((resolve, reject) => {
  const record = new Uint8Array(hex.slice(0, 64).match(/../g).map((pair) => parseInt(pair, 16)));
  const opening = indexedDB.open('/data', 21);
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const files = opening.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
    const reading = files.get('/data/store.sqlite');
    reading.onsuccess = () => {
      const entry = reading.result, bytes = entry.contents;
      let at = -1;
      for (let i = 0; at < 0 && i + record.length <= bytes.length; i++) {
        let j = 0;
        while (j < record.length && bytes[i + j] === record[j]) j++;
        if (j === record.length) at = i;
      }
      if (at < 0) { reject(new Error('the record is not in the store file')); return; }
      bytes[at + 500] ^= 0xff;
      files.put(entry, '/data/store.sqlite').onsuccess = () => resolve(at);
    };
  };
});

async function storageCases(browser, base, check) {
  const problems = [];
  const withoutStorage = [
    ['no IndexedDB at all', () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
      'gives the page no storage: your progress will not be kept'],
    ['storage blocked', () => {
      IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission', 'SecurityError'); };
    }, 'blocks the page\'s storage (a private window or the site\'s settings): your progress will not be kept'],
  ];
  for (const [what, prepare, words] of withoutStorage) {
    const context = await browser.createBrowserContext();
    try {
      const page = await openMenu(context, base + 'seed=2024', { prepare: (p) => p.evaluateOnNewDocument(prepare) });
      const texts = await noticeTexts(page);
      check(page.lit > 0.05 && texts.length === 1 && texts[0].includes(words),
        `${what}: the game plays (${(100 * page.lit).toFixed(0)} % lit) and says once "${texts.join(' | ')}"`);
      problems.push(...page.problems);
    } finally {
      await context.close();
    }
  }

  // A database the page did not make: moved aside whole, a new one used, and progress kept again.
  const foreign = [['a database of another version', 50, 'FILE_DATA'],
    ['a database without its file store', 21, 'their-files']];
  for (const [what, version, store] of foreign) {
    const context = await browser.createBrowserContext();
    try {
      await onOrigin(context, base, makeDatabase, version, store);
      let page = await openMenu(context, base + 'seed=2024');
      const texts = await noticeTexts(page);
      await page.evaluate(() => window.quorvex.run('press Button_settings\nwait 1\npress Button_home\nwait 1'));
      await page.waitForFunction(storedRecordFile, { timeout: 10000, polling: 200 });
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
      await pause(500);
      const after = await noticeTexts(page);
      const kept = await page.evaluate(() => window.quorvex.loadedRecord());
      const all = await page.evaluate(databases);
      const aside = all.find((d) => d.name.startsWith('/data-set-aside-'));
      const theirs = aside && await page.evaluate((name) => new Promise((resolve) => {
        const opening = indexedDB.open(name);
        opening.onsuccess = () => {
          const db = opening.result, store = db.objectStoreNames[0];
          db.transaction([store]).objectStore(store).get('their-record').onsuccess = (e) => {
            resolve(e.target.result && e.target.result.theirs);
            db.close();
          };
        };
      }), aside.name);
      check(page.lit > 0.05 && texts.length === 1 && texts[0].includes('did not write: it was set aside') &&
        after.length === 0 && kept.length === 2040 && theirs === 'keep me' &&
        all.find((d) => d.name === '/data').version === 21,
        `${what}: set aside whole (${aside && aside.name}), said once ("${texts.join(' | ')}"), ` +
        `and the progress is kept from then on (${kept.length / 2} bytes at the next start)`);
      problems.push(...page.problems);
      page = null;
    } finally {
      await context.close();
    }
  }

  // A damaged settings record: set aside by the game, the defaults used, said once in the game's
  // language (the page's own lang, as the damaged record's language is lost with it).
  const context = await browser.createBrowserContext();
  try {
    let page = await openMenu(context, base + 'seed=2024&lang=ru_RU');
    await page.waitForFunction(storedRecordFile, { timeout: 10000, polling: 200 });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
    const record = await page.evaluate(() => window.quorvex.loadedRecord());
    await page.close();
    await onOrigin(context, base, damageRecord, record);
    page = await openMenu(context, base + 'seed=2024&lang=ru_RU');
    const texts = await noticeTexts(page);
    const files = await page.evaluate(() => window.quorvex.dump() && FS.readdir('/data'));
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
    await pause(500);
    const after = await noticeTexts(page);
    check(page.lit > 0.05 && texts.length === 1 && texts[0].startsWith('Сохранённый прогресс повреждён') &&
      files.some((name) => name.startsWith('settings-record-damaged-')) && after.length === 0,
      `a damaged record: kept aside (${files.filter((n) => n.includes('damaged'))}), said once: "${texts.join(' | ')}"`);
    problems.push(...page.problems);
  } finally {
    await context.close();
  }
  return problems;
}

// The one player scenario's lines from its card on, in design units of the page.
function scenarioLines() {
  const lines = fs.readFileSync(kScenario, 'utf8').split('\n').filter((l) => l.trim() && !l.startsWith('#'));
  return lines.slice(lines.indexOf('tap 540 726') + 1);
}
const kBuzzes = () => {
  window.buzzes = [];
  navigator.vibrate = (pattern) => { window.buzzes.push([].concat(pattern)); return true; };
};
const buzzes = (page) => page.evaluate(() => window.buzzes.splice(0));

async function phoneExpectations(browser, base, check) {
  const problems = [];
  const context = await browser.createBrowserContext();
  try {
    // Vibration: the scenario's fifth move clears a column, its end ends the game.
    // the scenario's shape: its design points scale by the width
    const kScenarioShape = { width: 450, height: 800, prepare: (p) => p.evaluateOnNewDocument(kBuzzes) };
    let page = await openMenu(context, base + 'seed=2024', kScenarioShape);
    const design = (await dump(page)).design;
    const lines = scenarioLines();
    const places = lines.map((l, i) => (l.startsWith('place') ? i : -1)).filter((i) => i >= 0);
    await page.evaluate((d) => window.quorvex.run(`tap ${540 * d / 1080} ${726 * d / 1080}\nwait 1`), design[0]);
    await page.evaluate((text) => window.quorvex.run(text), lines.slice(0, places[4]).join('\n'));
    const before = await buzzes(page);
    await page.evaluate((text) => window.quorvex.run(text + '\nwait 0.5'), lines[places[4]]);
    const clear = await buzzes(page);
    await page.evaluate((text) => window.quorvex.run(text), lines.slice(places[4] + 1).join('\n'));
    await pause(300);
    const end = await buzzes(page);
    check(before.length === 0 && JSON.stringify(clear) === '[[40]]' &&
      end.some((b) => JSON.stringify(b) === '[80,60,160]'),
      `a phone buzzes on a clear (${JSON.stringify(clear)}) and at the game's end (${JSON.stringify(end.slice(-1))}), not on plain moves`);
    problems.push(...page.problems);
    await page.close();

    // The sound switched off in the pause dialog: no buzz either.
    page = await openMenu(context, base + 'seed=2024', kScenarioShape);
    await page.evaluate((d) => window.quorvex.run(`tap ${540 * d / 1080} ${726 * d / 1080}\nwait 1`), design[0]);
    const silent = await page.evaluate(() => {
      window.quorvex.run('press Button_pause\nwait 1');
      window.quorvex.run('press Button_voice_on\nwait 0.5\ntap 5 5\nwait 1');
      return window.quorvex.dump().settings.voiceEnable;
    });
    await page.evaluate((text) => window.quorvex.run(text + '\nwait 0.5'), lines.slice(0, places[4] + 1).join('\n'));
    const quiet = await buzzes(page);
    check(silent !== 0 && quiet.length === 0, `with the sound off, a clear does not buzz (${JSON.stringify(quiet)})`);
    await page.evaluate(() => window.quorvex.run('press Button_pause\nwait 1\npress Button_voice_off\nwait 0.5\ntap 5 5\nwait 1'));
    problems.push(...page.problems);
  } finally {
    await context.close();
  }
  return problems.concat(await installAndHiding(browser, base, check));
}

async function installAndHiding(browser, base, check) {
  const problems = [];
  const context = await browser.createBrowserContext();
  try {
    // The install button: none until the browser offers installation, then one that asks it.
    let page = await openMenu(context, base + 'seed=2024&lang=zh_CN');
    const noOffer = await page.$$eval('#notice button.install', (b) => b.length);
    await page.evaluate(() => {
      const offer = new Event('beforeinstallprompt', { cancelable: true });
      offer.prompt = () => { window.prompted = true; return Promise.resolve(); };
      window.dispatchEvent(offer);
    });
    const label = await page.$eval('#notice button.install', (b) => b.textContent);
    await shoot(page, 'install-offer.png');
    await page.click('#notice button.install');
    const asked = await page.evaluate(() => window.prompted === true && !document.querySelector('#notice button.install'));
    check(noOffer === 0 && label === '安装' && asked,
      `the install button shows only once the browser offers installation ("${label}"), and asks the browser`);
    problems.push(...page.problems);
    await page.close();

    // Time play behind a hidden tab: paused under the pause dialog, and still waiting after it.
    page = await openMenu(context, base + 'seed=2024');
    const design = (await dump(page)).design;
    await page.evaluate((d) => window.quorvex.run(
      `tap ${d[0] * 0.23} ${d[1] * 0.64}\nwait 1\ntap ${d[0] / 2} ${d[1] * 0.41}\nwait 2`), design);
    const playing = await dump(page);
    const visibility = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await visibility(true);
    await pause(300);
    await visibility(false);
    await pause(1000);
    const back = await dump(page);
    await pause(2000);
    const later = await dump(page);
    check(playing.game.clock_visible && playing.dialogs.length === 0 &&
      later.dialogs.includes('GameOptionLayer') && later.game.clock_label === back.game.clock_label,
      `time play pauses when the tab is hidden and waits for the player (clock ${back.game.clock_label}, then ${later.game.clock_label})`);
    problems.push(...page.problems);
  } finally {
    await context.close();
  }
  return problems;
}

// A game that cannot start (its module missing from the server) says so in the page's own words;
// the browser's complaints about the missing file are expected here and not returned.
async function moduleMissing(browser, served, check) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvex-broken-'));
  fs.cpSync(served, copy, { recursive: true });
  for (const suffix of ['', '.br', '.gz']) fs.rmSync(path.join(copy, 'quorvex.wasm' + suffix));
  const server = await serve(copy, 0);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/?lang=ru_RU`, { waitUntil: 'load' });
    await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 20000 });
    const texts = await noticeTexts(page);
    const started = await page.evaluate(() => window.quorvex.started === true);
    check(!started && texts.length === 1 && texts[0].startsWith('Quorvex не может запуститься в этом браузере: '),
      `a game that cannot start is not said to run, and the page says why: "${texts}"`);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// Screenshots for the eye, when QX_SHOTS names a folder.
async function shoot(page, name) {
  if (!process.env.QX_SHOTS) return;
  fs.mkdirSync(process.env.QX_SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(process.env.QX_SHOTS, name) });
}

// Every case on a copy of the site with the social files the table names. Returns the browser's
// console errors and page errors.
async function run(browser, site, check) {
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvex-shell-'));
  fs.cpSync(site, served, { recursive: true });
  fs.mkdirSync(path.join(served, 'networks'), { recursive: true });
  fs.writeFileSync(path.join(served, 'networks/bad-json.json'), '{"player": {"name": "Ann"');
  fs.writeFileSync(path.join(served, 'networks/no-player.json'), '{"friends": 3}');
  const server = await serve(served, 0);
  const base = `http://127.0.0.1:${server.address().port}/?`;
  try {
    const problems = [...await hostileAddresses(browser, base, check),
      ...await storageCases(browser, base, check), ...await phoneExpectations(browser, base, check)];
    await moduleMissing(browser, served, check);
    return problems;
  } finally {
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
}

module.exports = { run };

if (require.main === module) {
  let failures = 0;
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures += 1;
  };
  (async () => {
    const browser = await launch();
    try {
      const problems = await run(browser, process.argv[2] || 'build-web/site', check);
      check(problems.length === 0, 'no error in the browser\'s console' + (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
    } finally {
      await browser.close();
    }
    console.log(failures ? `page-shell-test: ${failures} failed` : 'page-shell-test: passed');
    process.exit(failures ? 1 : 0);
  })().catch((error) => {
    console.error('page-shell-test: ' + (error.stack || error));
    process.exit(1);
  });
}
