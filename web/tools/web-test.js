// The page played in headless Chromium with real mouse, touch and key events: the menu, a whole
// move that clears a line, the pause dialog, a reload that resumes the game, the language dialog,
// the host's leaderboard screen over the service inside the page, the audio at rest, and no error
// in the browser's console at any point.
// With QX_SERVER (a quorvex-server binary), the page's online parameter against that server.
//   node web/tools/web-test.js SITE
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, openGame, pagePoint, widgetPoint, pause, startService } = require('./browser');

const site = process.argv[2] || 'build-web/site';
const root = path.resolve(__dirname, '../..');
// The one player scenario's moves up to the one before the first that clears a line (with seed
// 2024 the fifth, "place 1 0 8", clears the first column).
const kScenario = path.join(root, 'tests/host/scenarios/one_player.txt');
const kClearingMove = { slot: 1, column: 0, row: 8 };
const kMovesBefore = 4;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
const dump = (page) => page.evaluate(() => window.quorvex.dump());
const occupied = (board) => board.filter((cell) => cell !== 20).length;

async function tapWithFinger(page, point) {
  await page.touchscreen.touchStart(point.x, point.y);
  await pause(50);
  await page.touchscreen.touchEnd();
}
async function clickWithMouse(page, point) {
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await pause(50);
  await page.mouse.up();
}
// Frames come from the browser: wait until the game shows what is asked.
async function waitFor(page, test, what, ms = 5000) {
  const until = Date.now() + ms;
  for (;;) {
    const state = await dump(page);
    if (test(state)) return state;
    if (Date.now() > until) {
      throw new Error(`timed out waiting for ${what}: screen ${state.screen}, scene ${state.scene}, ` +
                      `dialogs ${JSON.stringify(state.dialogs)}`);
    }
    await pause(50);
  }
}

// The installed page: it starts with no server after the first visit, and a new build on the
// server is what the start after the one that found it shows. Served from a copy of the site, so
// that the test can change it.
async function offlineAndUpdate(browser, site) {
  const copy = fs.mkdtempSync(path.join(require('os').tmpdir(), 'quorvex-site-'));
  fs.cpSync(site, copy, { recursive: true });
  let server = await serve(copy, 0);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/?seed=2024&lang=en_US`;
  const context = await browser.createBrowserContext();
  const build = (page) => page.evaluate(() =>
    document.querySelector('meta[name=quorvex-build]').content);
  const stop = () => { server.closeAllConnections(); server.close(); };
  let page;
  try {
    page = await openGame(context, url, { width: 390, height: 844 });
    const first = await build(page);
    await page.waitForFunction(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      return names.length && (await (await caches.open(names[0])).keys()).length >= 10;
    }, { timeout: 30000, polling: 200 });
    const manifest = await page.evaluate(async () =>
      (await fetch(document.querySelector('link[rel=manifest]').href)).json());
    check(manifest.name === 'Quorvex' && manifest.icons.some((icon) => icon.sizes === '512x512') &&
      manifest.display === 'standalone', 'the page names its manifest: name, icons, standalone');

    stop();
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 30000 });
    const offline = await page.evaluate(() => window.quorvex.dump());
    check(offline.screen === 0, 'with no server the page starts from its offline copy');

    // A new build on the server: the next start finds it, the one after shows it.
    for (const file of ['index.html', 'sw.js']) {
      const text = fs.readFileSync(path.join(copy, file), 'utf8').replaceAll(first, 'next-build');
      fs.writeFileSync(path.join(copy, file), text);
      for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(copy, file + suffix), { force: true });
    }
    server = await serve(copy, port);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(async () =>  // the new worker installed and active
      JSON.stringify(await caches.keys()) === '["quorvex-next-build"]', { timeout: 30000, polling: 200 });
    const during = await build(page);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 30000 });
    const after = await build(page);
    check(during === first && after === 'next-build',
      `an update is picked up at the next start (${first}, then ${during}, then ${after})`);
    return page.problems;
  } finally {
    await context.close();
    stop();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// The leaderboards over the service inside the page: a whole game's score is the player's best on
// the host's leaderboard screen, opened by the leaderboard button, after a reload (the service's
// file kept in the browser's storage like the store).
async function leaderboardInThePage(browser, url) {
  const context = await browser.createBrowserContext();
  let page;
  try {
    page = await openGame(context, url, { width: 450, height: 800, touch: true });
    let state = await waitFor(page, (s) => s.screen === 0, 'the main menu');
    const lines = fs.readFileSync(kScenario, 'utf8').split('\n');
    await tapWithFinger(page, await pagePoint(page, [540 * state.design[0] / 1080, 726 * state.design[0] / 1080]));
    await waitFor(page, (s) => s.screen === 1 && s.board, 'the board');
    await page.evaluate((text) => window.quorvex.run(text),  // throws on a failed command
      lines.slice(lines.indexOf('tap 540 726') + 1).join('\n'));
    state = await dump(page);
    const score = state.game.fcurScore;
    check(score > 0 && state.dialogs.length > 0, `the one player scenario plays to its end (score ${score}, ${state.dialogs})`);
    await pause(1500);  // the game-over save and the service's report

    const problems = [...page.problems];
    await page.reload({ waitUntil: 'load' });
    page.problems = [];
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push('console: ' + m.text()); });
    page.on('pageerror', (e) => page.problems.push('page: ' + e.message));
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
    await waitFor(page, (s) => s.screen === 0, 'the main menu after the reload');
    await pause(800);
    await clickWithMouse(page, await widgetPoint(page, 'Button_leaderboard'));
    state = await waitFor(page, (s) => s.leaderboard_screen && s.leaderboard_screen.status === 'shown',
      'the leaderboard screen');
    const screen = state.leaderboard_screen;
    const mine = screen.rows.find((row) => row.me);
    check(screen.board === 'qvx_leaderboard_one_player' && screen.my_best === score &&
      screen.my_rank === 1 && mine && mine.score === score,
      `the leaderboard button opens the host's leaderboard screen with the player's own best (${JSON.stringify(screen.rows)})`);
    await pause(800);
    await clickWithMouse(page, await widgetPoint(page, 'Button_board_games_played'));
    state = await waitFor(page, (s) => s.leaderboard_screen && s.leaderboard_screen.board ===
      'qvx_leaderboard_games_played' && s.leaderboard_screen.status === 'shown', 'the games played tab');
    check(state.leaderboard_screen.my_best === 1, 'its games played tab counts the one finished game');
    await clickWithMouse(page, await widgetPoint(page, 'Button_board_close'));
    await waitFor(page, (s) => !s.leaderboard_screen, 'the leaderboard screen to close');
    return problems.concat(page.problems);
  } finally {
    await context.close();
  }
}

// The page's online parameter: a quorvex-server of the test's own (on 127.0.0.1, over a throwaway
// SQLite file), reached through the browser's fetch on the page's origin. The leaderboard screen
// shows the service's answers: the player signed in there and has a friend code.
async function onlineInThePage(browser, site) {
  const service = await startService();
  const server = await serve(site, 0, { service: service.origin });
  const context = await browser.createBrowserContext();
  try {
    const url = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US&online=/service`;
    const page = await openGame(context, url, { width: 390, height: 844 });
    await waitFor(page, (s) => s.screen === 0, 'the main menu');
    await pause(800);
    await clickWithMouse(page, await widgetPoint(page, 'Button_leaderboard'));
    const state = await waitFor(page, (s) => s.leaderboard_screen && s.leaderboard_screen.status !== 'loading',
      'the online leaderboard screen');
    const screen = state.leaderboard_screen;
    check(screen.status === 'shown' && /^[A-Z2-9]{8}$/.test(screen.friend_code) && screen.my_best === null,
      `with online=URL the leaderboard screen shows the service's answers (friend code ${screen.friend_code})`);

    // An address the page cannot fetch from is refused, said, and the game plays on its own.
    const refused = await openGame(context, url.replace('online=/service', 'online=ftp://127.0.0.1/'),
      { width: 390, height: 844 });
    await waitFor(refused, (s) => s.screen === 0, 'the main menu without a usable service');
    const notice = await refused.evaluate(() => document.getElementById('notice').textContent);
    check(/must be an http/.test(notice), `a service address that is not http(s) is refused: "${notice}"`);
    return page.problems.concat(refused.problems);
  } finally {
    await context.close();
    server.close();
    service.stop();
  }
}

// The page's audio at rest (each check in a page of its own): no audio context at load, so no
// audio callback and no warning about the script processor; a tap's click makes one that runs;
// a second after the last effect it is suspended (no callback any more), also after effects a
// page script played, and at once in a hidden tab.
async function audioAtRest(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const warnings = [];
    const page = await openGame(context, url, {
      width: 390, height: 844,
      prepare: (p) => p.on('console', (message) => {
        if (/ScriptProcessor/.test(message.text())) warnings.push(message.text());
      }),
    });
    await waitFor(page, (s) => s.screen === 0, 'the main menu');
    await pause(1500);
    const audio = () => page.evaluate(() => {
      const sdl = window.Module && Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
    const atLoad = await audio();
    check(atLoad === 'none' && warnings.length === 0,
      `no audio context at load, nor the script processor's warning (${atLoad}, ${warnings.length})`);
    await clickWithMouse(page, await widgetPoint(page, 'Button_settings'));
    const waitAudio = async (state, ms) => {
      const until = Date.now() + ms;
      while (await audio() !== state && Date.now() < until) await pause(20);
      return audio();
    };
    const afterTap = await waitAudio('running', 2000);
    // Counts the audio callbacks from now on.
    await page.evaluate(() => {
      const node = Module.SDL2.audio.scriptProcessorNode, callback = node.onaudioprocess;
      window.audioCallbacks = 0;
      node.onaudioprocess = (event) => { window.audioCallbacks += 1; callback(event); };
    });
    const resting = await waitAudio('suspended', 3000);
    const callbacks = await page.evaluate(() => window.audioCallbacks);
    await pause(1000);
    const later = await page.evaluate(() => window.audioCallbacks);
    check(afterTap === 'running' && resting === 'suspended' && later === callbacks,
      `a tap's click runs the audio, suspended a second after (${afterTap}, then ${resting}; ` +
      `${callbacks} callbacks, then ${later - callbacks} more)`);
    // Effects a page script plays while the loop rests, the last a second before the script
    // ends: the context is suspended again soon after, and stays so.
    await pause(2500);
    await page.evaluate(() => window.quorvex.run('press Button_home\nwait 1\npress Button_settings\nwait 1'));
    const afterScript = await waitAudio('suspended', 2500);
    const scripted = await page.evaluate(() => window.audioCallbacks);
    await pause(1000);
    const scriptedLater = await page.evaluate(() => window.audioCallbacks);
    check(afterScript === 'suspended' && scriptedLater === scripted,
      `a page script's effects leave the audio suspended (${afterScript}; ` +
      `${scriptedLater - scripted} callbacks a second later)`);
    await clickWithMouse(page, await widgetPoint(page, 'Button_home'));
    const sounding = await waitAudio('running', 2000);
    const front = await context.newPage();
    await front.bringToFront();
    const hidden = await waitAudio('suspended', 500);
    check(sounding === 'running' && hidden === 'suspended',
      `a hidden tab suspends its audio at once (${sounding}, then ${hidden})`);
    return page.problems;
  } finally {
    await context.close();
  }
}

async function main() {
  // The site as built, plus a social network file for the page's social parameter.
  const served = fs.mkdtempSync(path.join(require('os').tmpdir(), 'quorvex-site-'));
  fs.cpSync(site, served, { recursive: true });
  fs.cpSync(path.join(root, 'tests/host/networks'), path.join(served, 'networks'), { recursive: true });
  const server = await serve(served, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US`;
  const browser = await launch();
  const context = await browser.createBrowserContext();
  const problems = [];
  try {
    // A phone of the scenario's shape: its design points scale by the width.
    let page = await openGame(context, url, { width: 450, height: 800, touch: true });
    let state = await waitFor(page, (s) => s.screen === 0, 'the main menu');
    check(state.scene === 'HomeScene' && state.design[0] === 450 && state.design[1] === 800,
      'the page opens on the main menu, portrait, its design the page\'s size');
    const scenarioPoint = (x, y) => pagePoint(page, [x * state.design[0] / 1080, y * state.design[0] / 1080]);

    // The menu: the one player card, tapped with a finger.
    await tapWithFinger(page, await scenarioPoint(540, 726));
    state = await waitFor(page, (s) => s.screen === 1 && s.board, 'the board');
    check(occupied(state.board) === 0, 'a finger on the one player card starts an empty board');

    // The first moves by script, then the move that clears a line with a real finger.
    const lines = fs.readFileSync(kScenario, 'utf8').split('\n')
      .filter((line) => line.trim() && !line.startsWith('#'));
    const places = lines.map((line, i) => (line.startsWith('place') ? i : -1)).filter((i) => i >= 0);
    const script = lines.slice(lines.indexOf('tap 540 726') + 2, places[kMovesBefore]).join('\n');
    await page.evaluate((text) => window.quorvex.run(text), script);
    const before = await dump(page);
    const move = await page.evaluate(({ slot, column, row }) =>
      window.quorvex.placePath(slot, column, row), kClearingMove);
    const from = await pagePoint(page, move.from), to = await pagePoint(page, move.to);
    await page.touchscreen.touchStart(from.x, from.y);
    await pause(300);
    await page.touchscreen.touchMove((from.x + to.x) / 2, (from.y + to.y) / 2);
    await pause(50);
    await page.touchscreen.touchMove(to.x, to.y);
    await pause(50);
    await page.touchscreen.touchEnd();
    state = await waitFor(page, (s) => occupied(s.board) < occupied(before.board),
      'the line to clear');
    check(state.game.fcurScore > before.game.fcurScore,
      `the dragged piece clears a line (${occupied(before.board)} cells, then ${occupied(state.board)}; score ${before.game.fcurScore} to ${state.game.fcurScore})`);
    await pause(1500);  // the clearing animation ends and the move is saved
    const board = (await dump(page)).board;

    // The pause dialog, with the mouse.
    await clickWithMouse(page, await widgetPoint(page, 'Button_pause'));
    state = await waitFor(page, (s) => s.dialogs.includes('GameOptionLayer'), 'the pause dialog');
    check(true, 'the pause button opens the pause dialog');

    // A reload resumes the game: the same board after the one player card again.
    problems.push(...page.problems);
    await page.reload({ waitUntil: 'load' });
    page.problems = [];
    page.on('console', (m) => { if (m.type() === 'error') page.problems.push('console: ' + m.text()); });
    page.on('pageerror', (e) => page.problems.push('page: ' + e.message));
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
    // The game comes back on the board it left, as after a relaunch on the desktop.
    state = await waitFor(page, (s) => s.board || s.screen === 0, 'the game after the reload');
    if (!state.board) {
      await tapWithFinger(page, await scenarioPoint(540, 726));
      state = await waitFor(page, (s) => s.screen === 1 && s.board, 'the board after the reload');
    }
    check(JSON.stringify(state.board) === JSON.stringify(board),
      'a reload resumes the unfinished game, cell for cell');

    // Two fingers: the first one plays, the second one changes nothing.
    const sixth = lines[places[kMovesBefore + 1]].split(' ').slice(1).map(Number);
    const path2 = await page.evaluate((m) => window.quorvex.placePath(m[0], m[1], m[2]), sixth);
    const a = await pagePoint(page, path2.from), b = await pagePoint(page, path2.to);
    const rest = await pagePoint(page, [state.design[0] * 0.9, state.design[1] * 0.95]);
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([p, id]) => ({ x: p.x, y: p.y, id })) });
    const beforeTwo = await dump(page);
    await touch('touchStart', [[a, 1]]);
    await pause(100);
    await touch('touchStart', [[a, 1], [rest, 2]]);
    await pause(200);
    await touch('touchMove', [[b, 1], [rest, 2]]);
    await pause(50);
    await touch('touchEnd', []);  // both fingers lift
    await cdp.detach();
    state = await waitFor(page, (s) => s.game.fcurScore > beforeTwo.game.fcurScore, 'the two-finger move');
    check(occupied(state.board) > occupied(beforeTwo.board),
      'with a second finger resting on the screen the first one still places its piece');
    await pause(500);

    // Home through the pause dialog, then the language dialog through the settings scene.
    await clickWithMouse(page, await widgetPoint(page, 'Button_pause'));
    await waitFor(page, (s) => s.dialogs.includes('GameOptionLayer'), 'the pause dialog');
    await pause(800);  // the dialog's opening animation
    const leftBoard = (await dump(page)).board;
    await clickWithMouse(page, await widgetPoint(page, 'Button_home'));
    state = await waitFor(page, (s) => s.screen === 0, 'the main menu');
    await pause(800);

    // The card of the game left unfinished asks first; Continue brings that game back, and home
    // again. The friends button without a network speaks to players.
    await clickWithMouse(page, await scenarioPoint(540, 726));
    state = await waitFor(page, (s) => s.dialogs.includes('ResumeGameLayer'), 'the question');
    check(state.screen === 0 && state.resume_dialog.continue === 'Continue' &&
      state.resume_dialog.new_game === 'New game',
      'the card of the game left unfinished asks: Continue or New game');
    await pause(800);
    await clickWithMouse(page, await widgetPoint(page, 'Button_continue'));
    state = await waitFor(page, (s) => s.screen === 1 && s.board, 'the game continued');
    check(JSON.stringify(state.board) === JSON.stringify(leftBoard), 'Continue brings back the board left');
    await pause(500);
    await page.evaluate(() => window.quorvex.run('press Button_pause\nwait 0.8\npress Button_home\nwait 0.8'));
    const toastsBefore = (await waitFor(page, (s) => s.screen === 0, 'the main menu')).toasts.length;
    await clickWithMouse(page, await widgetPoint(page, 'Button_connect'));
    state = await waitFor(page, (s) => s.toasts.length > toastsBefore, 'the friends toast');
    const toast = state.toasts[state.toasts.length - 1].text;
    check(toast === 'Friends are only in the online game', `the friends button says to players: "${toast}"`);
    await pause(800);

    await clickWithMouse(page, await widgetPoint(page, 'Button_settings'));
    state = await waitFor(page, (s) => s.settings_scene, 'the settings scene');
    await pause(800);
    const row = state.settings_scene.tables.settings.find((r) => (r.icon || '').startsWith('Language/'));
    await clickWithMouse(page, await pagePoint(page, [row.x, row.y]));
    state = await waitFor(page, (s) => s.dialogs.includes('LanguageLayer'), 'the language dialog');
    await pause(800);
    check(state.language_dialog.buttons.length === 5, 'the language row opens the language dialog');
    await clickWithMouse(page, await widgetPoint(page, 'Button_language_7'));
    state = await waitFor(page, (s) => !s.dialogs.includes('LanguageLayer'), 'the dialog to close');
    check(state.settings.languageType === 7, 'a language chosen with the mouse is the game\'s language');

    // Links open in a new tab, and the dump keeps them, as the desktop's.
    await clickWithMouse(page, await widgetPoint(page, 'Button_tab_thanks'));
    await pause(800);
    const tabs = (await browser.pages()).length;
    for (const link of (await dump(page)).settings_scene.tables.thanks) {
      await clickWithMouse(page, await pagePoint(page, [link.x, link.y]));
      await pause(300);
      if ((await dump(page)).opened_urls.length) break;
    }
    state = await dump(page);
    await pause(500);
    check(state.opened_urls.length === 1 && (await browser.pages()).length === tabs + 1,
      `a link of the thanks page opens in a new tab (${state.opened_urls[0]})`);
    check(state.host_messages.length > 0, 'the host messages are kept for the dump');
    await page.bringToFront();
    await page.evaluate(() => window.quorvex.run('press Button_home\nwait 1'));
    await waitFor(page, (s) => s.scene === 'HomeScene' && s.screen === 0, 'the main menu');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.quorvex.ended, { timeout: 5000 });
    check(true, 'Escape is the back key: on the main menu it ends the game, and the page says so');
    problems.push(...page.problems);

    // A browser that keeps no storage (private modes, a full quota): the game still plays and the
    // page says once that progress will not be kept.
    const bare = await browser.createBrowserContext();
    page = await openGame(bare, url + '&social=networks/race.json', { width: 450, height: 800, touch: true, prepare: async (p) => {
      await p.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { get() { throw new Error('no storage here'); } });
      });
    } });
    await waitFor(page, (s) => s.screen === 0, 'the main menu without storage');
    await pause(800);
    await clickWithMouse(page, await widgetPoint(page, 'Button_connect'));
    state = await waitFor(page, (s) => s.social.player, 'the social network\'s player');
    check(state.social.player.name === 'Ann Lee',
      'the social kit is the desktop stand-in, on the network file the URL names');
    await tapWithFinger(page, await scenarioPoint(540, 726));
    state = await waitFor(page, (s) => s.screen === 1 && s.board, 'a board without storage');
    const notice = await page.evaluate(() => {
      const box = document.getElementById('notice');
      return box.hidden ? '' : box.textContent;
    });
    check(/will not be kept/.test(notice), `without storage the game plays and the page says: "${notice}"`);
    problems.push(...page.problems);

    problems.push(...await audioAtRest(browser, url));
    problems.push(...await leaderboardInThePage(browser, url));
    if (process.env.QX_SERVER) problems.push(...await onlineInThePage(browser, served));
    problems.push(...await offlineAndUpdate(browser, served));
    problems.push(...await require('./page-shell-test').run(browser, site, check));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
  check(require('child_process').spawnSync(process.execPath, [path.join(__dirname, 'phone_test.js'), site], { stdio: 'inherit' }).status === 0, 'phone_test.js: every pixel ratio, both orientations, the safe area');
  if (process.env.QX_SERVER) check(require('child_process').spawnSync(process.execPath, [path.join(__dirname, 'befriend_test.js'), site], { stdio: 'inherit' }).status === 0, 'befriend_test.js: a friend link, the phone\'s keyboard, the clipboard');
  check(problems.length === 0, 'no error in the browser\'s console' +
    (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
  console.log(failures ? `web-test: ${failures} failed` : 'web-test: passed');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error('web-test: ' + (error.stack || error));
  process.exit(1);
});
