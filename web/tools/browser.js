// Shared by the page's tools: headless Chromium (Debian's) driven with puppeteer-core, the game
// opened in it, and design units turned into page pixels for real pointer events.
'use strict';
const puppeteer = require('puppeteer-core');
const { serve } = require('./server');

// Headless Chromium (Debian's) with a viewport; touch: the page gets touch events.
async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--mute-audio',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// Opens the page and waits for the game's first frame; console errors and page errors are
// collected in page.problems. ratio: the device pixel ratio; touch: a phone (touch events, mobile
// viewport).
// prepare(page), when given, runs before the page loads.
async function openGame(browser, url, { width = 390, height = 844, ratio = 1, touch = false, prepare } = {}) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  page.problems = [];
  page.on('console', (message) => {
    if (process.env.QX_WEB_VERBOSE) console.log('page ' + message.type() + ': ' + message.text());
    if (message.type() === 'error') page.problems.push('console: ' + message.text());
  });
  page.on('pageerror', (error) => page.problems.push('page: ' + error.message));
  page.on('requestfailed', (request) => page.problems.push('request: ' + request.url()));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.quorvex && window.quorvex.started, { timeout: 60000 });
  return page;
}

// A design point (origin bottom left) as page pixels: the dump's viewport is where the design
// shows in the frame (device pixels: letterboxed, inside the safe-area insets), and the canvas
// shows the frame at its CSS size.
async function pagePoint(page, [x, y]) {
  return page.evaluate((dx, dy) => {
    const { frame, design, viewport } = window.quorvex.dump();
    const rect = document.getElementById('canvas').getBoundingClientRect();
    const scale = viewport[2] / design[0];
    const toPage = rect.width / frame[0];
    return { x: rect.left + (viewport[0] + dx * scale) * toPage,
             y: rect.top + (viewport[1] + (design[1] - dy) * scale) * toPage };
  }, x, y);
}

// The centre of the topmost visible widget named name, in page pixels; null when there is none.
async function widgetPoint(page, name) {
  const widget = await page.evaluate((wanted) => {
    const found = window.quorvex.dump().widgets.filter((w) => w.name === wanted && w.visible);
    return found.length ? found[found.length - 1] : null;
  }, name);
  return widget && pagePoint(page, [widget.x, widget.y]);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A quorvex-server of the caller's own (QX_SERVER) on 127.0.0.1 over a throwaway SQLite file:
// {origin, stop}.
async function startService() {
  const fs = require('fs');
  const path = require('path');
  const folder = fs.mkdtempSync(path.join(require('os').tmpdir(), 'quorvex-service-'));
  const child = require('child_process').spawn(process.env.QX_SERVER,
    ['--db', path.join(folder, 'service.sqlite'), '--listen', '127.0.0.1:0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const origin = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const line = /listening on (\S+)\n/.exec(text);
      if (line) resolve('http://' + line[1]);
    });
    child.once('exit', (code) => reject(new Error('quorvex-server stopped: ' + code)));
  });
  return { origin, stop: () => { child.kill(); fs.rmSync(folder, { recursive: true, force: true }); } };
}

module.exports = { serve, launch, openGame, pagePoint, widgetPoint, pause, startService };
