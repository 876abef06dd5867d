// Screenshots of the page in headless Chromium, of every screen: the main menu, the settings
// scene, the language dialog, the leaderboard screen, the friends screen, a game in progress, the
// pause dialog and the game-over dialog; on a phone at device pixel ratio 3 (390 x 844, touch)
// upright and sideways and on a laptop (1280 x 800), in the day and the night theme. Then the
// front card's title at ratio 1 and at ratio 3, side by side at six times its size. With
// QX_SERVER (a quorvex-server binary), befriending over a service of its own too, on the phone
// and the laptop, in both themes, in English and Russian: the question of a friend link, the
// befriending dialog, its field as typed, and the friends and leaderboard screens.
//   node web/tools/screenshots.js SITE OUT
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, openGame, pagePoint, widgetPoint, pause, startService } = require('./browser');

const [site = 'build-web/site', out = 'build-web/screenshots'] = process.argv.slice(2);
const root = path.resolve(__dirname, '../..');
const kScreens = [
  { name: 'phone', width: 390, height: 844, ratio: 3, touch: true },
  { name: 'phone-sideways', width: 844, height: 390, ratio: 3, touch: true },
  { name: 'laptop', width: 1280, height: 800, ratio: 1 },
];
// The one player scenario's first moves.
const kMoves = 'place 0 1 0\nwait 0.5\nplace 1 0 1\nwait 0.5\nplace 2 2 4\nwait 0.5\nplace 0 0 5\nwait 1';
// The rest of that scenario, to its game over.
const kScenario = fs.readFileSync(path.join(root, 'tests/host/scenarios/one_player.txt'), 'utf8')
  .split('\n').filter((line) => line.trim() && !line.startsWith('#'));
const kPlaces = kScenario.map((line, i) => (line.startsWith('place') ? i : -1)).filter((i) => i >= 0);
const kRest = kScenario.slice(kPlaces[4]).join('\n');
const kZoom = 6;  // device-independent pixels of the crop to one CSS pixel

const run = (page, script) => page.evaluate((text) => window.quorvex.run(text), script);
const dump = (page) => page.evaluate(() => window.quorvex.dump());

// Every screen in turn, each one's picture written as NAME-THEME-SCREEN.png.
async function everyScreen(page, shot) {
  await shot('menu');
  await run(page, 'press Button_settings\nwait 1');
  await shot('settings');
  const row = (await dump(page)).settings_scene.tables.settings
    .find((r) => (r.icon || '').startsWith('Language/'));
  await run(page, `tap ${row.x} ${row.y}\nwait 1`);
  await shot('language');
  await run(page, 'press Button_language_0\nwait 1\npress Button_home\nwait 1');
  await run(page, 'press Button_leaderboard\nwait 1.5');
  await shot('leaderboard');
  await run(page, 'press Button_board_close\nwait 1\npress Button_connect\nwait 2');
  await page.waitForFunction(() => window.quorvex.dump().widgets  // the login's answer
    .some((w) => w.name === 'Button_avatar' && w.visible), { timeout: 10000 });
  await pause(1500);  // the player's details and the friends' scores, fetched between frames
  await run(page, 'press Button_avatar\nwait 1.5');
  await pause(1500);
  await shot('friends');
  // the one player card, where the scenario taps it on its 1080 x 1920 design
  const { design } = await dump(page);
  await run(page, `press Button_back\nwait 1\ntap ${design[0] / 2} ${design[1] * 726 / 1920}\nwait 1\n${kMoves}`);
  await shot('game');
  await run(page, 'press Button_pause\nwait 1');
  await shot('pause');
  await run(page, `tap ${design[0] / 2} ${design[1] * 0.02}\nwait 1\n${kRest}\nwait 2`);
  await shot('gameover');
}

// The settings scene's day and night row (found by its English words, the same row in every
// language), then home.
let nightRow = -1;
async function nightTheme(page) {
  await run(page, 'press Button_settings\nwait 1');
  const rows = (await dump(page)).settings_scene.tables.settings;
  if (nightRow < 0) nightRow = rows.findIndex((r) => /night/i.test(r.text));
  const row = rows[nightRow];
  await run(page, `tap ${row.x} ${row.y}\nwait 0.5\npress Button_home\nwait 1`);
}

// The front card's title on the phone at ratios 1 and 3, each scaled without smoothing to kZoom
// times its CSS size, side by side. Cut from whole screenshots (a clipped one of the page at
// ratio 1 comes out black in headless Chromium).
async function sharpness(browser, url) {
  const crops = [];
  const size = { width: 120, height: 36 };  // CSS pixels
  for (const ratio of [1, 3]) {
    const context = await browser.createBrowserContext();
    const page = await openGame(context, url, { width: 390, height: 844, ratio, touch: true });
    await pause(1000);
    // "1 PLAYER", a third of the card's height above its centre: the layout's fixed gaps are
    // pixels, so the card lies a little apart at each ratio
    const { menu, metrics } = await dump(page);
    const card = await pagePoint(page, menu.front_card);
    const above = 0.055 * metrics.SCREEN_HEIGHT / ratio;
    crops.push({ ratio, x: Math.round(card.x) - size.width / 2, y: Math.round(card.y - above) - size.height / 2,
                 png: await page.screenshot({ encoding: 'base64' }) });
    await context.close();
  }
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const png = await page.evaluate(async (cuts, zoom, { width, height }) => {
    const canvas = document.createElement('canvas');
    canvas.width = 2 * width * zoom + zoom * 4;
    canvas.height = height * zoom;
    const g = canvas.getContext('2d');
    g.imageSmoothingEnabled = false;
    g.fillStyle = '#f0f';
    g.fillRect(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < cuts.length; i++) {
      const { ratio, x, y, png: data } = cuts[i];
      const image = new Image();
      image.src = 'data:image/png;base64,' + data;
      await image.decode();
      g.drawImage(image, x * ratio, y * ratio, width * ratio, height * ratio,
                  i * (width * zoom + zoom * 4), 0, width * zoom, height * zoom);
    }
    return canvas.toDataURL('image/png').split(',')[1];
  }, crops, kZoom, size);
  await context.close();
  fs.writeFileSync(path.join(out, 'sharpness-ratio1-ratio3.png'), Buffer.from(png, 'base64'));
}

// Waits until the game shows what is asked (its answers come from the service in real time).
async function until(page, test, what, ms = 8000) {
  const end = Date.now() + ms;
  for (;;) {
    if (test(await dump(page))) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await pause(50);
  }
}

// A finger on a phone, the mouse on a laptop.
async function tap(page, name, touch) {
  const point = await widgetPoint(page, name);
  if (!point) throw new Error(`no visible widget ${name}`);
  if (touch) await page.touchscreen.tap(point.x, point.y);
  else await page.mouse.click(point.x, point.y);
}

// The befriending screens, each written as friend-NAME-LANG-THEME-SCREEN.png.
async function befriending(browser) {
  const service = await startService();
  const server = await serve(site, 0, { service: service.origin });
  const base = `http://127.0.0.1:${server.address().port}/?seed=2024&online=/service`;
  const problems = [];
  try {
    const first = await browser.createBrowserContext();
    const other = await openGame(first, base + '&lang=en_US', kScreens[0]);
    await until(other, (s) => s.social.friend_code, 'the first player\'s code');
    const code = (await dump(other)).social.friend_code;
    await first.close();
    // A phone held sideways shows the turn-your-phone picture: the laptop is the wide screen.
    for (const screen of [kScreens[0], kScreens[2]]) {
      for (const theme of ['day', 'night']) {
        for (const lang of ['en_US', 'ru_RU']) {
          const context = await browser.createBrowserContext();
          const page = await openGame(context, `${base}&lang=${lang}&friend=${code.toLowerCase()}`, screen);
          const shot = async (name) => {
            await pause(300);
            await page.screenshot({ path: path.join(out, `friend-${name}-${lang.slice(0, 2)}-${theme}-${screen.name}.png`) });
          };
          await until(page, (s) => s.friend_dialog, 'the friend link\'s question');
          if (theme === 'night') {
            await run(page, 'press Button_friend_close\nwait 0.5');
            await nightTheme(page);
            await page.reload({ waitUntil: 'load' });
            await page.waitForFunction(() => window.quorvex && window.quorvex.started);
            await until(page, (s) => s.friend_dialog, 'the friend link\'s question');
          }
          await shot('link');
          await tap(page, 'Button_friend_close', screen.touch);
          await run(page, 'wait 0.5\npress Button_connect');
          await until(page, (s) => s.social.open, 'the login');
          await pause(500);
          await tap(page, 'Button_avatar', screen.touch);
          await until(page, (s) => s.facebook_screen, 'the friends screen');
          await shot('friends');
          await tap(page, 'Button_invite', screen.touch);
          await until(page, (s) => s.friend_dialog, 'the befriending dialog');
          await shot('dialog');
          await tap(page, 'Field_friend_code', screen.touch);
          await until(page, (s) => s.friend_dialog.focused, 'the focused field');
          await page.keyboard.type('k7q0');
          await until(page, (s) => s.friend_dialog.field === 'K7Q', 'the typed code');
          await shot('field');
          await run(page, 'press Button_friend_close\nwait 0.5\npress Button_back\nwait 1\npress Button_leaderboard');
          await until(page, (s) => s.leaderboard_screen && s.leaderboard_screen.status === 'shown',
            'the leaderboard screen');
          await shot('leaderboard');
          problems.push(...page.problems.filter((text) => !/status of 404/.test(text)));
          await context.close();
        }
      }
    }
  } finally {
    server.close();
    service.stop();
  }
  return problems;
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  // The site as built, plus a social network file for the friends screen.
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvex-site-'));
  fs.cpSync(site, served, { recursive: true });
  fs.cpSync(path.join(root, 'tests/host/networks'), path.join(served, 'networks'), { recursive: true });
  const server = await serve(served, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US`;
  const browser = await launch();
  const problems = [];
  try {
    for (const screen of kScreens) {
      for (const theme of ['day', 'night']) {
        const context = await browser.createBrowserContext();
        const page = await openGame(context, url + '&social=networks/race.json', screen);
        await pause(1000);
        if (theme === 'night') await nightTheme(page);
        await everyScreen(page, async (name) => {
          await pause(200);
          await page.screenshot({ path: path.join(out, `${screen.name}-${theme}-${name}.png`) });
        });
        problems.push(...page.problems);
        await context.close();
      }
    }
    await sharpness(browser, url);
    if (process.env.QX_SERVER) problems.push(...await befriending(browser));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
  if (problems.length) {
    console.error('screenshots: ' + problems.join('\n  '));
    process.exit(1);
  }
  console.log(`screenshots: in ${out}`);
}

main().catch((error) => {
  console.error('screenshots: ' + (error.stack || error));
  process.exit(1);
});
