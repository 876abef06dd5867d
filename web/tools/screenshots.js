// Screenshots of the page in headless Chromium: the main menu, a game in progress and the host's
// leaderboard screen after that game, on a phone (390 x 844) and a laptop (1280 x 800), in the
// day and the night theme.
//   node web/tools/screenshots.js SITE OUT
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, openGame, widgetPoint, pause } = require('./browser');

const [site = 'build-web/site', out = 'build-web/screenshots'] = process.argv.slice(2);
const kScreens = [{ name: 'phone', width: 390, height: 844 }, { name: 'laptop', width: 1280, height: 800 }];
// The one player scenario's first moves.
const kMoves = 'place 0 1 0\nwait 0.5\nplace 1 0 1\nwait 0.5\nplace 2 2 4\nwait 0.5\nplace 0 0 5\nwait 1';
// The rest of that scenario, to its game over.
const kScenario = fs.readFileSync(path.join(__dirname, '../../tests/host/scenarios/one_player.txt'), 'utf8')
  .split('\n').filter((line) => line.trim() && !line.startsWith('#'));
const kPlaces = kScenario.map((line, i) => (line.startsWith('place') ? i : -1)).filter((i) => i >= 0);
const kRest = kScenario.slice(kPlaces[4]).join('\n');

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US`;
  const browser = await launch();
  const problems = [];
  try {
    for (const screen of kScreens) {
      for (const theme of ['day', 'night']) {
        const context = await browser.createBrowserContext();
        const page = await openGame(context, url, screen);
        await pause(1000);
        if (theme === 'night') {  // the settings scene's day and night row, then home
          await page.evaluate(() => {
            window.quorvex.run('press Button_settings\nwait 1');
            const rows = window.quorvex.dump().settings_scene.tables.settings;
            const row = rows.find((r) => /night/i.test(r.text));
            window.quorvex.run(`tap ${row.x} ${row.y}\nwait 0.5\npress Button_home\nwait 1`);
          });
        }
        await pause(300);
        await page.screenshot({ path: path.join(out, `${screen.name}-${theme}-menu.png`) });
        // the one player card, where the scenario taps it on its 1080 x 1920 design
        const design = await page.evaluate(() => window.quorvex.dump().design);
        const tap = `tap ${design[0] / 2} ${design[1] * 726 / 1920}`;
        await page.evaluate((script) => window.quorvex.run(script), `${tap}\nwait 1\n${kMoves}`);
        await pause(300);
        await page.screenshot({ path: path.join(out, `${screen.name}-${theme}-game.png`) });
        // the game to its end; after a reload, the menu's leaderboard button
        await page.evaluate((script) => window.quorvex.run(script), `${kRest}\nwait 2`);
        problems.push(...page.problems);
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
        await pause(1000);
        await page.evaluate(() => window.quorvex.run('press Button_leaderboard\nwait 1.5'));
        await pause(300);
        await page.screenshot({ path: path.join(out, `${screen.name}-${theme}-leaderboard.png`) });
        problems.push(...page.problems);
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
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
