// Figures of the page in headless Chromium (a benchmark, not a test: it prints, it never fails on
// a figure): the first frame after the page loads, the download compressed, the main thread's busy
// share on the idle menu and during a time play game, and the cost of one board frame.
//   node web/tools/bench.js SITE
'use strict';
const { serve, launch, openGame, pause } = require('./browser');

const site = process.argv[2] || 'build-web/site';

// The main thread's busy seconds (Chromium's own counter) over a span of wall time.
async function busyShare(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const start = await busy(), began = Date.now();
  await pause(seconds * 1000);
  const share = (await busy() - start) / ((Date.now() - began) / 1000);
  await cdp.detach();
  return share;
}

async function main() {
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US`;
  const browser = await launch();
  const rows = [];
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    let downloaded = 0;
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    cdp.on('Network.loadingFinished', (event) => { downloaded += event.encodedDataLength; });
    await page.setViewport({ width: 390, height: 844 });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
    const firstFrame = await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => resolve(performance.now()))));
    rows.push(['first frame after the page load begins', `${(firstFrame / 1000).toFixed(2)} s`]);
    await pause(1000);
    rows.push(['download, compressed (every response)', `${(downloaded / 1e6).toFixed(2)} MB`]);
    await pause(2000);  // the menu's arrival settles
    rows.push(['main thread busy, idle menu', `${(100 * await busyShare(page, 5)).toFixed(1)} %`]);

    // A time play game: its card (top left of the portrait menu) turns to the front, then the
    // front card starts it.
    const design = await page.evaluate(() => window.quorvex.dump().design);
    await page.evaluate((d) => window.quorvex.run(
      `tap ${d[0] * 0.23} ${d[1] * 0.64}\nwait 1\ntap ${d[0] / 2} ${d[1] * 0.41}\nwait 1`), design);
    const mode = await page.evaluate(() => window.quorvex.dump());
    rows.push(['main thread busy, time play running' + (mode.game.clock_visible ? '' : ' (no clock shown!)'),
      `${(100 * await busyShare(page, 5)).toFixed(1)} %`]);

    // The board's frame: the engine's frame and the drawing into the canvas, 240 frames in a row.
    const perFrame = await page.evaluate(() => {
      const start = performance.now();
      window.quorvex.run('wait 4');
      return (performance.now() - start) / 240;
    });
    rows.push(['board frame (engine frame and drawing)', `${perFrame.toFixed(2)} ms`]);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
  const width = Math.max(...rows.map(([name]) => name.length));
  for (const [name, value] of rows) console.log(`${name.padEnd(width)}  ${value}`);
}

main().catch((error) => {
  console.error('bench: ' + (error.stack || error));
  process.exit(1);
});
