// Closes the page's tab at random instants while a game is played, many times, reopening it in
// the same browser profile each time. After every close the stored settings record must load
// (the page reports the record it found), must never have fallen back to defaults (no record, or a record
// that no launch saved), and must be the last record the closed page had committed or the one
// before it (the page's journal, logged to its console as each flush commits).
//   node web/tools/kill_test.js SITE [--kills 50] [--seed 1]
'use strict';
const { serve, launch, openGame, pause } = require('./browser');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const site = args.find((arg, i) => !arg.startsWith('--') && !(args[i - 1] || '').startsWith('--')) ||
  'build-web/site';
const kills = option('--kills', 50);
let seed = option('--seed', 1);
const random = () => {  // a small deterministic generator, so that a failing run can be replayed
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};

async function play(page, stopAt) {
  // The one player game from the menu, then random moves (many do not fit and change nothing).
  while (Date.now() < stopAt) {
    const state = await page.evaluate(() => window.quorvex.dump());
    if (state.screen === 0) {
      await page.evaluate((d) => window.quorvex.run(`tap ${d[0] / 2} ${d[1] * 0.41}\nwait 0.5`), state.design);
    } else if (state.game.fgameover || state.dialogs.length) {
      return;  // a finished game: the next launch goes on from the record
    } else {
      const move = `place ${Math.floor(random() * 3)} ${Math.floor(random() * 10)} ${Math.floor(random() * 10)}`;
      await page.evaluate((m) => { try { window.quorvex.run(m); } catch (e) { /* no piece there */ } }, move);
    }
    await pause(50 + random() * 250);
  }
}

async function main() {
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=7&lang=en_US&journal=1`;
  const browser = await launch();
  const context = await browser.createBrowserContext();
  const saved = [];  // every record committed, in order, across launches
  let failure = null, lastOrBefore = 0, unchanged = 0;
  try {
    for (let kill = 1; kill <= kills && !failure; kill++) {
      const before = saved.slice();  // what the closed tabs saved; the new one adds to saved
      const page = await openGame(context, url, { width: 450, height: 800, prepare: async (p) => {
        p.on('console', (m) => {
          if (m.text().startsWith('quorvex-saved ')) saved.push(m.text().slice(14));
        });
      } });
      const stored = (await page.evaluate(() => window.quorvex.loadedRecord())) || null;
      if (before.length) {
        const last = before[before.length - 1], previous = before[before.length - 2];
        if (stored === null) failure = `kill ${kill - 1}: no record is stored (defaults)`;
        else if (stored !== last && stored !== previous) {
          const age = before.length - 1 - before.lastIndexOf(stored);
          failure = `kill ${kill - 1}: the stored record is neither of the last two saved ` +
            `(${before.length} saved so far; ${age < before.length ? `it is ${age} saves old` : 'never saved'})`;
        } else if (stored === last) lastOrBefore += 1;
        else unchanged += 1;
      }
      if (page.problems.length) failure = `launch ${kill}: ${page.problems.join('; ')}`;
      if (failure) break;
      const closeAt = Date.now() + 300 + random() * 3000;
      const playing = play(page, closeAt + 10000).catch(() => {});  // ends when the tab goes
      await pause(Math.max(0, closeAt - Date.now()));
      await page.close({ runBeforeUnload: false });
      await playing;
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failure) {
    console.error(`kill test: FAIL ${failure} (seed ${option('--seed', 1)})`);
    process.exit(1);
  }
  console.log(`kill test: ${kills} tab closes passed: the record held the last save ${lastOrBefore} times, ` +
    `the one before ${unchanged} times; ${saved.length} records saved in all`);
}

main().catch((error) => {
  console.error('kill test: ' + (error.stack || error));
  process.exit(1);
});
