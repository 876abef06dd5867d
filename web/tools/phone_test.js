// The page on phones and laptops at device pixel ratios 1, 2 and 3, upright and in landscape: the
// picture fills the window (no transparent or black band), a finger or the mouse on the front card
// where it is drawn starts a game, a drag between drawn places places a piece, and the named
// widgets of every screen (menu, friends, leaderboard, settings, language dialog, board, pause
// dialog) lie inside the window. A phone held sideways shows the turn-your-phone picture instead;
// a change of pixel ratio is followed; with the screen's safe-area insets emulated, every screen's
// widgets keep out of them.
//   node web/tools/phone_test.js SITE
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, openGame, pagePoint, pause } = require('./browser');

const site = process.argv[2] || 'build-web/site';
const root = path.resolve(__dirname, '../..');
const kPhone = { width: 390, height: 844, touch: true };
const kWindows = [
  { name: 'phone at ratio 1', ...kPhone, ratio: 1 },
  { name: 'phone at ratio 2', ...kPhone, ratio: 2 },
  { name: 'phone at ratio 3', ...kPhone, ratio: 3 },
  { name: 'laptop at ratio 1', width: 1280, height: 800, ratio: 1 },
  { name: 'landscape window at ratio 2', width: 960, height: 600, ratio: 2 },
  { name: 'landscape window at ratio 3', width: 800, height: 520, ratio: 3 },
];
// A notch and a home bar, in CSS pixels.
const kInsets = { top: 47, bottom: 34, left: 0, right: 0 };
// The one player game with seed 2024: its first piece fits at column 1, row 0.
const kFirstMove = { slot: 0, column: 1, row: 0 };

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
const dump = (page) => page.evaluate(() => window.quorvex.dump());
const run = (page, script) => page.evaluate((text) => window.quorvex.run(text), script);
const occupied = (board) => board.filter((cell) => cell !== 20).length;

async function waitFor(page, test, what, ms = 5000) {
  const until = Date.now() + ms;
  for (;;) {
    const state = await dump(page);
    if (test(state)) return state;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await pause(50);
  }
}

// The cells of an 8 x 8 grid over a screenshot of the window that hold no pixel but black (the
// page's own background, or a canvas left transparent).
async function blankRegions(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, grid) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(0, 0, image.width, image.height).data;
    const blank = [];
    for (let row = 0; row < grid; row++) {
      for (let column = 0; column < grid; column++) {
        const x0 = Math.floor(column * image.width / grid), x1 = Math.floor((column + 1) * image.width / grid);
        const y0 = Math.floor(row * image.height / grid), y1 = Math.floor((row + 1) * image.height / grid);
        let drawn = false;
        for (let y = y0; y < y1 && !drawn; y += 2) {
          for (let x = x0; x < x1; x += 2) {
            const i = (y * image.width + x) * 4;
            if (pixels[i] || pixels[i + 1] || pixels[i + 2]) { drawn = true; break; }
          }
        }
        if (!drawn) blank.push(`${column},${row}`);
      }
    }
    return blank;
  }, png, 8);
}

// The colours at CSS points of what the window shows (a screenshot) and of what the game drew
// there by its own account (its frame's picture, read at the design point the page point maps
// to): the same where the picture lies where the game thinks it does.
async function shownAndDrawn(page, points) {
  const png = await page.screenshot({ encoding: 'base64' });
  await run(page, 'screenshot /tmp/frame.png');
  return page.evaluate(async (data, wanted) => {
    const decode = async (blob) => {
      const image = await createImageBitmap(blob);
      const g = new OffscreenCanvas(image.width, image.height).getContext('2d');
      g.drawImage(image, 0, 0);
      return (x, y) => Array.from(g.getImageData(Math.floor(x), Math.floor(y), 1, 1).data.slice(0, 3));
    };
    const shown = await decode(await (await fetch('data:image/png;base64,' + data)).blob());
    const drawn = await decode(new Blob([window.quorvex.readFile('/tmp/frame.png')]));
    const { frame } = window.quorvex.dump();
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const ratio = window.devicePixelRatio, toFrame = frame[0] / rect.width;
    return wanted.map(({ x, y }) => ({ shown: shown(x * ratio, y * ratio),
      drawn: drawn((x - rect.left) * toFrame, (y - rect.top) * toFrame) }));
  }, png, points);
}

// The visible named widgets of owner whose frames, mapped to CSS pixels, leave the area (the
// window less the insets).
async function widgetsOutside(page, owner, insets = {}) {
  return page.evaluate((wanted, inset) => {
    const { frame, design, viewport, widgets } = window.quorvex.dump();
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const scale = viewport[2] / design[0], toPage = rect.width / frame[0];
    const area = { left: inset.left || 0, top: inset.top || 0,
                   right: window.innerWidth - (inset.right || 0),
                   bottom: window.innerHeight - (inset.bottom || 0) };
    const mine = widgets.filter((w) => w.owner === wanted && w.visible);
    const outside = mine.filter((w) => {
      const left = rect.left + (viewport[0] + (w.x - w.w / 2) * scale) * toPage;
      const top = rect.top + (viewport[1] + (design[1] - w.y - w.h / 2) * scale) * toPage;
      const right = left + w.w * scale * toPage, bottom = top + w.h * scale * toPage;
      return left < area.left - 0.5 || top < area.top - 0.5 ||
        right > area.right + 0.5 || bottom > area.bottom + 0.5;
    }).map((w) => w.name);
    return { count: mine.length, outside };
  }, owner, insets);
}

async function expectInside(page, where, screen, owner, insets) {
  const { count, outside } = await widgetsOutside(page, owner, insets);
  check(count > 0 && outside.length === 0,
    `${where}: the ${screen}'s ${count} widgets lie inside the ${insets ? 'safe area' : 'window'}` +
    (outside.length ? ` (outside: ${outside.join(', ')})` : ''));
}

// Every screen but the board's, opened by script: its widgets inside the area.
async function screensInside(page, where, insets) {
  await expectInside(page, where, 'main menu', 'MainTurnLayer', insets);
  await run(page, 'press Button_connect\nwait 2');
  await waitFor(page, (s) => s.widgets.some((w) => w.name === 'Button_avatar' && w.visible), 'the login');
  await run(page, 'press Button_avatar\nwait 1.5');
  await expectInside(page, where, 'friends screen', 'FacebookLayer', insets);
  await run(page, 'press Button_back\nwait 1\npress Button_leaderboard\nwait 1.5');
  await expectInside(page, where, 'leaderboard screen', 'LeaderboardScreen', insets);
  await run(page, 'press Button_board_close\nwait 1\npress Button_settings\nwait 1');
  await expectInside(page, where, 'settings scene', 'CombineScene', insets);
  const row = (await dump(page)).settings_scene.tables.settings
    .find((r) => (r.icon || '').startsWith('Language/'));
  await run(page, `tap ${row.x} ${row.y}\nwait 1`);
  await expectInside(page, where, 'language dialog', 'LanguageLayer', insets);
  await run(page, 'press Button_language_0\nwait 1\npress Button_home\nwait 1');
}

async function tap(page, point, touch) {
  if (touch) {
    await page.touchscreen.touchStart(point.x, point.y);
    await pause(50);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.click(point.x, point.y, { delay: 50 });
  }
}

async function drag(page, from, to, touch) {
  const steps = [from, { x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 }, to];
  if (touch) {
    await page.touchscreen.touchStart(from.x, from.y);
    await pause(300);
    for (const p of steps.slice(1)) { await page.touchscreen.touchMove(p.x, p.y); await pause(50); }
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await pause(300);
    for (const p of steps.slice(1)) { await page.mouse.move(p.x, p.y); await pause(50); }
    await page.mouse.up();
  }
}

// The front card where it is drawn, then the first piece dragged between drawn places; the board's
// widgets and the pause dialog's inside the area.
async function playWithPointer(page, where, touch, insets) {
  const card = await pagePoint(page, (await dump(page)).menu.front_card);
  // the card's centre and four points around it, on its board and its rim
  const { menu, design } = await dump(page);
  const step = 0.06 * Math.min(design[0], design[1]);
  const points = [card];
  for (const [dx, dy] of [[-1, 0], [1, 0], [0, -1.4], [0, 1]])
    points.push(await pagePoint(page, [menu.front_card[0] + dx * step, menu.front_card[1] + dy * step]));
  const colours = await shownAndDrawn(page, points);
  const same = colours.every(({ shown, drawn }) => shown.every((c, i) => Math.abs(c - drawn[i]) <= 8));
  const kinds = new Set(colours.map(({ drawn }) => drawn.join())).size;
  check(same && kinds > 1, `${where}: the front card shows where the game draws it` +
    (same ? '' : ` (${JSON.stringify(colours)})`));
  await tap(page, card, touch);
  await waitFor(page, (s) => s.screen === 1 && s.board, `${where}: the board`);
  check(true, `${where}: a ${touch ? 'finger' : 'click'} on the front card where it is drawn starts a game`);
  await expectInside(page, where, 'board', 'GameLayer', insets);
  const before = occupied((await dump(page)).board);
  const move = await page.evaluate(({ slot, column, row }) =>
    window.quorvex.placePath(slot, column, row), kFirstMove);
  await drag(page, await pagePoint(page, move.from), await pagePoint(page, move.to), touch);
  const state = await waitFor(page, (s) => occupied(s.board) > before, `${where}: the piece placed`)
    .catch(() => null);
  check(state !== null, `${where}: a drag from the tray to a cell where they are drawn places the piece`);
  await run(page, 'wait 0.5\npress Button_pause\nwait 1');
  await expectInside(page, where, 'pause dialog', 'GameOptionLayer', insets);
}

async function window_(browser, url, spec) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, url, spec);
    await waitFor(page, (s) => s.screen === 0, 'the main menu');
    await pause(800);
    const state = await dump(page);
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width,
      document.getElementById('canvas').height]);
    check(canvas[0] === spec.width * spec.ratio && canvas[1] === spec.height * spec.ratio &&
      state.frame[0] === canvas[0] && state.frame[1] === canvas[1],
      `${spec.name}: the canvas and the game's frame are ${canvas.join(' x ')} device pixels`);
    const blank = await blankRegions(page);
    check(blank.length === 0, `${spec.name}: every region of the window holds the game's picture` +
      (blank.length ? ` (blank: ${blank.join(' ')})` : ''));
    await screensInside(page, spec.name);
    await playWithPointer(page, spec.name, spec.touch);
    return page.problems;
  } finally {
    await context.close();
  }
}

// A phone held sideways shows the turn-your-phone picture over the whole window; upright again,
// the game fills the window.
async function sideways(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, url, { width: 844, height: 390, ratio: 3, touch: true });
    await pause(800);
    const covers = () => page.evaluate(() => {
      const box = document.getElementById('turn').getBoundingClientRect();
      return getComputedStyle(document.getElementById('turn')).display !== 'none' &&
        box.width === window.innerWidth && box.height === window.innerHeight;
    });
    check(await covers(), 'a phone held sideways shows the turn-your-phone picture over the window');
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await pause(800);
    const state = await dump(page);
    const blank = await blankRegions(page);
    check(!(await covers()) && state.frame[0] === 1170 && state.frame[1] === 2532 && blank.length === 0,
      `turned upright, the picture goes and the game fills the window (frame ${state.frame}, blank ${blank})`);
    await expectInside(page, 'turned upright', 'main menu', 'MainTurnLayer');
    return page.problems;
  } finally {
    await context.close();
  }
}

// A new pixel ratio with the same CSS size (zoom, a window moved to another screen): the canvas
// and the frame follow it, and the picture still fills the window where the game draws it.
async function ratioChange(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, url, { ...kPhone, ratio: 2 });
    await waitFor(page, (s) => s.screen === 0, 'the main menu');
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const state = await waitFor(page, (s) => s.frame[0] === 1170, 'the frame at ratio 3').catch(() => null);
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width,
      document.getElementById('canvas').height]);
    const blank = await blankRegions(page);
    check(state !== null && canvas[0] === 1170 && canvas[1] === 2532 && blank.length === 0,
      `from ratio 2 to 3 the canvas follows (${canvas.join(' x ')}, blank regions ${blank.length})`);
    await playWithPointer(page, 'after the change of ratio', true);
    return page.problems;
  } finally {
    await context.close();
  }
}

// The screen's safe-area insets as a phone's notch and home bar: every screen's widgets keep out of
// them, and the front card still answers where it is drawn.
async function safeArea(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, url, { ...kPhone, ratio: 3, prepare: async (p) => {
      const cdp = await p.createCDPSession();
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: kInsets });
    } });
    await waitFor(page, (s) => s.screen === 0, 'the main menu');
    await pause(800);
    const state = await dump(page);
    check(state.viewport[1] === kInsets.top * 3 &&
      state.viewport[1] + state.viewport[3] === (844 - kInsets.bottom) * 3,
      `the design lies between the insets (${state.viewport} in ${state.frame})`);
    const where = 'with a 47 px notch and a 34 px home bar';
    await screensInside(page, where, kInsets);
    await playWithPointer(page, where, true, kInsets);
    return page.problems;
  } finally {
    await context.close();
  }
}

async function main() {
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvex-site-'));
  fs.cpSync(site, served, { recursive: true });
  fs.cpSync(path.join(root, 'tests/host/networks'), path.join(served, 'networks'), { recursive: true });
  const server = await serve(served, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US&social=networks/race.json`;
  const browser = await launch();
  const problems = [];
  try {
    for (const spec of kWindows) problems.push(...await window_(browser, url, spec));
    problems.push(...await sideways(browser, url));
    problems.push(...await ratioChange(browser, url));
    problems.push(...await safeArea(browser, url));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
  check(problems.length === 0, 'no error in the browser\'s console' +
    (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
  console.log(failures ? `phone-test: ${failures} failed` : 'phone-test: passed');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.error('phone-test: ' + (error.stack || error));
  process.exit(1);
});
