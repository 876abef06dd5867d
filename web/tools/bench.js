// Figures of the page in headless Chromium beside their goals (a benchmark, not a test: it
// prints, it never fails on a figure):
//   - the first visit over a phone's link (9 Mbit/s, 60 ms round trip, the CPU slowed 4x): the
//     bytes the server sends until the offline copy is kept (the page and its service worker,
//     both downloads), and the first frame after the page load begins;
//   - what a first download without the sounds and the whole fallback font would save there;
//   - the main thread's busy share on the idle menu and in a paused game, sound on and off
//     (Chromium's own TaskDuration counter, 30 s each, from 2 s after the press that led
//     there), and the cost of one board frame.
//   node web/tools/bench.js SITE
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { serve, launch, pause } = require('./browser');

const site = process.argv[2] || 'build-web/site';
const root = path.resolve(__dirname, '../..');
const kLink = { bitsPerSecond: 9e6, roundTripMs: 60 };
const kCpuSlowdown = 4;
const kIdleSeconds = Number(process.env.QX_BENCH_IDLE_SECONDS || 30);
const kSettleSeconds = 2;  // after the press that leads to an idle row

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

const started = (page) => page.waitForFunction(() => window.quorvex && window.quorvex.started,
  { timeout: 120000 });

// The first visit on the slow link: bytes until the service worker keeps every file, and the
// first frame (the game's first animation frame, timed from the navigation's start).
async function firstVisit(browser, rows) {
  const server = await serve(site, 0, { link: kLink });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: kCpuSlowdown });
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(`http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US`, { waitUntil: 'load', timeout: 120000 });
    await started(page);
    const firstFrame = await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => resolve(performance.now()))));
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 10;
    }, { timeout: 120000, polling: 500 });
    const bytes = server.bytesSent();
    rows.push(['first visit over the wire (page and offline copy)', `${(bytes / 1e6).toFixed(2)} MB`, 'under 4.5 MB']);
    rows.push([`first frame, 9 Mbit/s, 60 ms round trip, CPU ${kCpuSlowdown}x slower`,
      `${(firstFrame / 1000).toFixed(2)} s`, 'under 6 s']);
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
  }
}

// What the first download would lose if the sounds and the whole fallback font came after the
// first frame: their brotli bytes and their time on the link.
function deferrable(rows) {
  const fontMap = JSON.parse(fs.readFileSync(path.join(root, 'assets/fonts/fontmap.json'), 'utf8'));
  const sounds = fs.readdirSync(path.join(root, 'assets/multimedia'))
    .map((name) => path.join(root, 'assets/multimedia', name));
  const brotli = (file) => zlib.brotliCompressSync(fs.readFileSync(file),
    { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9 } }).length;
  const soundBytes = sounds.reduce((sum, file) => sum + brotli(file), 0);
  const whole = fontMap.fallback[fontMap.fallback.length - 1];
  const packed = path.join(site, '../fonts', whole);  // as web/pack.sh packed it
  const fontBytes = brotli(fs.existsSync(packed) ? packed : whole);
  const seconds = ((soundBytes + fontBytes) * 8) / kLink.bitsPerSecond;
  rows.push(['later download: sounds + whole fallback font (brotli)',
    `${(soundBytes / 1e3).toFixed(0)} KB + ${(fontBytes / 1e3).toFixed(0)} KB = ${seconds.toFixed(2)} s on the link`,
    'what a first frame before them would save']);
}

// The busy share idle: the menu and a paused game, each with the sound on, then off.
async function idleShares(browser, rows) {
  const server = await serve(site, 0);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844 });
    await page.goto(`http://127.0.0.1:${server.address().port}/?seed=2024&lang=en_US`, { waitUntil: 'load' });
    await started(page);
    await pause(3000);  // the menu's arrival settles
    const run = (script) => page.evaluate((s) => window.quorvex.run(s), script);
    const design = await page.evaluate(() => window.quorvex.dump().design);
    const share = async (what, sound) => {
      // The press before each row played an effect: the audio context runs on for the sound
      // device's quiet second after it, and the frame loop's rest ends once more. That is the
      // press's work, so it is left to finish before the idle span begins.
      await pause(kSettleSeconds * 1000);
      const value = 100 * await busyShare(page, kIdleSeconds);
      rows.push([`main thread busy, ${what}, sound ${sound} (${kIdleSeconds} s)`, `${value.toFixed(1)} %`, '0.0 %']);
    };
    await share('idle menu', 'on');
    await run(`tap ${design[0] / 2} ${design[1] * 0.41}\nwait 1\npress Button_pause\nwait 1`);
    await share('paused game', 'on');
    await run('press Button_voice_on\nwait 1');
    await share('paused game', 'off');
    await run('press Button_home\nwait 2');
    await share('idle menu', 'off');

    // The board's frame: the engine's frame and the drawing into the canvas, 240 frames in a row.
    await run(`tap ${design[0] / 2} ${design[1] * 0.41}\nwait 1`);
    const perFrame = await page.evaluate(() => {
      const start = performance.now();
      window.quorvex.run('wait 4');
      return (performance.now() - start) / 240;
    });
    rows.push(['board frame (engine frame and drawing)', `${perFrame.toFixed(2)} ms`, '']);
  } finally {
    await context.close();
    server.close();
  }
}

async function main() {
  const browser = await launch();
  const rows = [];
  try {
    await firstVisit(browser, rows);
    deferrable(rows);
    await idleShares(browser, rows);
  } finally {
    await browser.close();
  }
  const head = ['figure', 'measured', 'goal'];
  const widths = head.map((_, i) => Math.max(head[i].length, ...rows.map((row) => row[i].length)));
  for (const row of [head, ...rows]) console.log(row.map((cell, i) => cell.padEnd(widths[i])).join('  ').trimEnd());
}

main().catch((error) => {
  console.error('bench: ' + (error.stack || error));
  process.exit(1);
});
